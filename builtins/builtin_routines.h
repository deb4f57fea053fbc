// The built-in library's routines: attached to their rows of the routine table at start-up.
#pragma once

// Gives the rows of the built-in library their handlers; called once before
// the first run.
void builtins_attach();
