// orb_run: the one call through which the web host hands the process to the virtual machine.
#include "vm/run.h"

#include "base/string.h"
#include "vm/host_context.h"
#include "vm/run_error.h"
#include "vm/run_session.h"
#include "vm/run_state.h"

void orb_run(int count, const char* const* vector) {
  String entry(host_entry());
  rt_install();
  vm_init(kRunVariables);
  vm_set_runmode(kRunMode);
  if (orb_load(count, vector, entry.Text()) == 1) rt_quit(0, 0);
  rt_shutdown();
  release_extensions();
  rt_quit(0, 0);
}
