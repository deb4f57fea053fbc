import table_files as t

with open("NOTES.TXT", "rb") as f:
    notes = f.read()
# What went out before CLOSE ALTERNATE, and nothing after it.
t.expect(notes == b"into the alternate file", "CLOSE ALTERNATE leaves the file whole: %r" % notes)
t.done()
