# Kills the writer with SIGKILL once its changes are made, as the
# watchdog or an operator would: the run closes nothing.
import os
import signal

import table_files as t

print("ready", flush=True)
if t.wait_for("going"):
    pid = t.pid_holding("solo.dbf")
    if pid:
        os.kill(pid, signal.SIGKILL)
signal.sigwait([signal.SIGTERM])
