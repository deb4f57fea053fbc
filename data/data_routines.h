// The data-access commands' routines: attached to their rows of the routine table at start-up, with the work areas' field hooks.
#pragma once

void data_attach();
