import fcntl
import os
import time

# Once a page has emptied its table, another process tries to take the
# table for itself, as an exclusive open would, and says what it met.
PROBES = {"zapped.flag": ("people.dbf", "probe.txt"), "locked.flag": ("locked.dbf", "probe2.txt")}
print("ready", flush=True)
while PROBES:
    for flag, (table, probe) in list(PROBES.items()):
        if not os.path.exists(flag):
            continue
        with open(table, "rb") as f:
            try:
                fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
                result = "granted"
            except BlockingIOError:
                result = "refused"
        with open(probe + ".tmp", "w") as out:
            out.write(result)
        os.rename(probe + ".tmp", probe)
        del PROBES[flag]
    time.sleep(0.01)
while True:
    time.sleep(1)
