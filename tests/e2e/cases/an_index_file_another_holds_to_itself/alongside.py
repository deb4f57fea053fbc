# Another program keeps held.otx to itself all along, and freed.otx for two
# seconds after the requests start.
import fcntl
import signal
import sys
import time

held = open("held.otx", "rb")
fcntl.flock(held, fcntl.LOCK_EX)
freed = open("freed.otx", "rb")
fcntl.flock(freed, fcntl.LOCK_EX)
print("holding", flush=True)
time.sleep(2)
freed.close()
signal.sigwait([signal.SIGTERM])
sys.exit(0)
