# Another program holds people.dbf for itself while the page runs.
import fcntl
import signal
import sys

held = open("people.dbf", "rb")
fcntl.flock(held, fcntl.LOCK_EX)
print("holding", flush=True)
signal.sigwait([signal.SIGTERM])
sys.exit(0)
