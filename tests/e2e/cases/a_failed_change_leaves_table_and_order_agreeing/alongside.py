# Another process holds the byte of the record that APPEND BLANK would add
# to t5.dbf.
import table_files as t

t.hold_until_ended("t5.dbf", 1000000003, 1)
