#!/usr/bin/env python3
"""Reads a query's rows through pyodbc, an ODBC client of its own, and prints
every value in the form the runtime receives it, one line a row, the values
joined by TAB, for the harness to compare with what the driver delivers:

  NULL          a NULL value
  C:hex         text: its bytes (UTF-8), in hexadecimal
  b:hex         binary bytes
  B:number      a number as a double, "%.17g"
  L:0, L:1      a logical
  D:YYYYMMDD    a date
  t:day:secs    a datetime: its day code, (year-1)*372 + (month-1)*31 +
                (day-1), and seconds since midnight (a time of day: day 0)

A uuid is text in its registry form, lower case between braces.

Run as reference_rows.py ODBCSYSINI-DIR DSN SQL.
"""
import datetime
import decimal
import os
import sys
import uuid

import pyodbc


def day_code(d):
    return (d.year - 1) * 372 + (d.month - 1) * 31 + (d.day - 1)


def form(value):
    if value is None:
        return "NULL"
    if isinstance(value, bool):
        return "L:%d" % value
    if isinstance(value, (int, float, decimal.Decimal)):
        return "B:%.17g" % float(value)
    if isinstance(value, uuid.UUID):
        return "C:" + ("{%s}" % value).encode().hex()
    if isinstance(value, str):
        return "C:" + value.encode("utf-8").hex()
    if isinstance(value, (bytes, bytearray)):
        return "b:" + bytes(value).hex()
    if isinstance(value, datetime.datetime):
        return "t:%d:%d" % (day_code(value), value.hour * 3600 + value.minute * 60 + value.second)
    if isinstance(value, datetime.date):
        return "D:%04d%02d%02d" % (value.year, value.month, value.day)
    if isinstance(value, datetime.time):
        return "t:0:%d" % (value.hour * 3600 + value.minute * 60 + value.second)
    raise TypeError("no form for %r" % (value,))


def main():
    os.environ["ODBCSYSINI"] = sys.argv[1]
    pyodbc.native_uuid = True
    connection = pyodbc.connect("DSN=" + sys.argv[2], autocommit=True)
    for row in connection.cursor().execute(sys.argv[3]).fetchall():
        print("\t".join(form(v) for v in row))


if __name__ == "__main__":
    main()
