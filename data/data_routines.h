// The data-access commands' routines: attached to their rows of the routine table at start-up.
#pragma once

void data_attach();
