# Another process takes the index-file lock of byname.otx once the page has
# opened the order, and keeps it past the page's session.
import signal
import sys

import table_files as t

print("ready", flush=True)
held = t.hold_index_lock("byname.otx", "opened.flag", "locked.flag")
signal.sigwait([signal.SIGTERM])
sys.exit(0)
