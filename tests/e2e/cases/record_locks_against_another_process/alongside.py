# Another process that holds and tries the byte locks the page asks for.
import table_files as t

print("ready", flush=True)
t.lock_actor()
