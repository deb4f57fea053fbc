// The memo reader's stop-gap: memo texts are not read yet.
#include "data/dbf/memo_file.h"

#include "vm/run_error.h"

void memo_read(WorkArea*, const AreaField&) { rt_error_text(kErrInternal, "memo_read"); }
