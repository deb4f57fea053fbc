// The run of one page module: the frame from loading to the end of the session.
#pragma once

// vector[0] is the program's path, vector[1] the page module's path and
// vector[2] the data directory. The run ends the process itself.
[[noreturn]] void orb_run(int count, const char* const* vector);
