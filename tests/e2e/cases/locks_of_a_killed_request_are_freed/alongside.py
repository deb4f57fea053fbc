# Kills each holder with SIGKILL once its waiter has been refused.
import os
import signal

import table_files as t

print("ready", flush=True)
for kind in ("file", "record"):
    if t.wait_for(kind + ".refused"):
        pid = t.pid_holding(kind + ".holder")
        if pid:
            os.kill(pid, signal.SIGKILL)
signal.sigwait([signal.SIGTERM])
