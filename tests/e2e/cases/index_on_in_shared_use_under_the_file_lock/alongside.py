import fcntl
import signal

# Another process holds the file lock of two tables (every record's byte,
# as FLOCK takes them) and does not let it go.
held = []
for name in ("held.dbf", "held_missing.dbf"):
    f = open(name, "r+b")
    fcntl.lockf(f, fcntl.LOCK_EX, 1000000000, 1000000001)
    held.append(f)
print("holding", flush=True)
signal.sigwait([signal.SIGTERM])
