import fcntl
import os
import time

# Once the page has emptied its table, another process tries to take the
# table for itself, as an exclusive open would.
print("ready", flush=True)
while not os.path.exists("zapped.flag"):
    time.sleep(0.01)
with open("people.dbf", "rb") as f:
    try:
        fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
        result = "granted"
    except BlockingIOError:
        result = "refused"
with open("probe.tmp", "w") as out:
    out.write(result)
os.rename("probe.tmp", "probe.txt")
while True:
    time.sleep(1)
