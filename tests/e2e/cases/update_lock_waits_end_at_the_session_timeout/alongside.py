# Another process holds the update lock of people.dbf (its byte at
# 1,000,000,000) and does not let it go.
import table_files as t

t.hold_until_ended("people.dbf", 1000000000, 1)
