# Another process holds the lock of record 1 of people.dbf and does not let
# it go.
import table_files as t

t.hold_until_ended("people.dbf", 1000000001, 1)
