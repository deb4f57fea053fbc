# Another process takes the index-file lock of byname.otx once the page has
# opened the order, and lets it go a second later, while the page's SEEK
# waits for it.
import fcntl
import signal
import sys
import time

import table_files as t

print("ready", flush=True)
held = t.hold_index_lock("byname.otx", "opened.flag", "locked.flag")
time.sleep(1)
fcntl.lockf(held, fcntl.LOCK_UN, 1, 1000000000)
signal.sigwait([signal.SIGTERM])
sys.exit(0)
