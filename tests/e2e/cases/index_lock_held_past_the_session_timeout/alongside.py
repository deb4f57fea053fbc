# Another process takes the index-file lock of byname.otx once the page has
# opened the order, and keeps it past the page's session.
import fcntl
import os
import signal
import sys
import time

print("ready", flush=True)
while not os.path.exists("opened.flag"):
    time.sleep(0.01)
held = open("byname.otx", "r+b")
fcntl.lockf(held, fcntl.LOCK_EX, 1, 1000000000)
open("locked.flag", "w").close()
signal.sigwait([signal.SIGTERM])
sys.exit(0)
