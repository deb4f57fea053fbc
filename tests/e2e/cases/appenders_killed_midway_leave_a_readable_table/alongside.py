# Once every appender has written 100 records, kills the two that never end
# with SIGKILL, in the middle of their work, and says so.
import os
import signal

import table_files as t

print("ready", flush=True)
if all(t.wait_for(w + ".going") for w in ("k1", "k2", "s1", "s2")):
    for w in ("k1", "k2"):
        pid = t.pid_holding(w + ".appender")
        if pid:
            os.kill(pid, signal.SIGKILL)
    open("killed", "w").close()
signal.sigwait([signal.SIGTERM])
