# A third process that tries the byte locks the page asks about.
import table_files as t

print("ready", flush=True)
t.lock_actor()
