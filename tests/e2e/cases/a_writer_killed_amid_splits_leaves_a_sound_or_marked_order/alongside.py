# Kills the writer that never ends with SIGKILL once every writer is under
# way, in the middle of its appends and their splits.
import os
import signal

import table_files as t

print("ready", flush=True)
if all(t.wait_for(w + ".going") for w in ("k1", "s1", "s2")):
    pid = t.pid_holding("k1.writer")
    if pid:
        os.kill(pid, signal.SIGKILL)
signal.sigwait([signal.SIGTERM])
