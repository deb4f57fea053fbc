// The driver loader's stop-gap: no driver library is loaded yet.
#include "data/drivers/driver_load.h"

#include "vm/run_error.h"

WeldDriver* drv_load(const char*) { rt_error_text(kErrInternal, "drv_load"); }
