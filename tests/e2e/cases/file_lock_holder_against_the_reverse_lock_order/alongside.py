# Once the page holds the file lock (which covers the index-consistency
# byte), another process takes the update byte and then waits for the
# index-consistency byte: the page, which wants the update byte next, must
# not wait for it for ever.
import fcntl
import signal
import sys

import table_files as t

print("ready", flush=True)
t.wait_for("flocked")
held = open("entries.dbf", "r+b")
fcntl.lockf(held, fcntl.LOCK_EX, 1, 1000000000)
open("waiting", "w").close()
fcntl.lockf(held, fcntl.LOCK_EX, 1, 2000000000)
signal.sigwait([signal.SIGTERM])
sys.exit(0)
