import fcntl
import sys
import time

# Another process keeps the index file open, as every open of the language
# does: with a shared lock on the whole file.
held = open("held.otx", "rb")
fcntl.flock(held, fcntl.LOCK_SH)
print("ready", flush=True)
while True:
    time.sleep(1)
