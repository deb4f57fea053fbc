// What the fuzz build's run_exit throws: the status the compiler would have
// ended with.
#pragma once

struct FuzzRunExit {
  int status;
};
