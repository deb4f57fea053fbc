# Another process that tries and holds the record locks the page asks for.
import table_files as t

print("ready", flush=True)
t.lock_actor()
