"""What the cases' prepare.py and oracle.py scripts share: tables written by
python3-dbf, tables read back by python3-dbfread (both in code page 860, the
system's text), index files written by the Python index tool, the raw bytes
of a header, and the verdict of an oracle.

An oracle calls expect() for each thing it checks and ends with done(),
which exits 1 (the case fails) when any check failed, listing them."""
import datetime
import os
import struct
import sys

import dbf
import dbfread

ENCODING = "cp860"
failures = []


def create(name, spec, rows=(), memo=False, deleted=()):
    """Writes table `name` with python3-dbf: `spec` in its form ("ID N(5,0);
    NAME C(10)"), each row a tuple of values in field order; the records
    numbered in `deleted` (from 1) are marked deleted."""
    table = dbf.Table(name, spec, codepage="cp860", dbf_type="db3")
    table.open(dbf.READ_WRITE)
    for n, row in enumerate(rows, 1):
        table.append(tuple(row))
        if n in deleted:
            dbf.delete(table[-1])
    table.close()


def write_plain(name, fields, rows, deleted=()):
    """Writes table `name` with the standard library alone, fast enough for
    tens of thousands of records: `fields` a list of (name, type, length,
    decimals) of types C, N, D and L, each row a tuple of values in field
    order (a text, a number, a datetime.date or None, a bool); the records
    numbered in `deleted` (from 1) are marked deleted."""
    record_length = 1 + sum(f[2] for f in fields)
    header_length = 32 + 32 * len(fields) + 1
    d = datetime.date.today()
    out = bytearray(struct.pack("<BBBBIHH20x", 3, d.year - 1900, d.month, d.day, len(rows), header_length,
                                record_length))
    for fname, ftype, length, decimals in fields:
        out += struct.pack("<11sc4xBB14x", fname.encode(), ftype.encode(), length, decimals)
    out += b"\r"
    for n, row in enumerate(rows, 1):
        out += b"*" if n in deleted else b" "
        for (_, ftype, length, decimals), value in zip(fields, row):
            if ftype == "C":
                text = value.encode(ENCODING)[:length].ljust(length)
            elif ftype == "N":
                text = ("%.*f" % (decimals, value)).rjust(length).encode()
            elif ftype == "D":
                text = value.strftime("%Y%m%d").encode() if value else b" " * 8
            else:
                text = b"T" if value else b"F"
            if len(text) != length:
                raise ValueError("%r does not fit %s" % (value, fname))
            out += text
    out += b"\x1a"
    with open(name, "wb") as f:
        f.write(out)


def on_disk(name):
    """The file that `name` names in any case (its last component), as the
    system finds it; `name` itself when there is none."""
    directory, base = os.path.split(name)
    for entry in sorted(os.listdir(directory or ".")):
        if entry.lower() == base.lower():
            return os.path.join(directory, entry)
    return name


def verify_index(name, entries):
    """The Python index tool's verdict on index file `name` (found in any
    case) holding exactly `entries`, a list of [key, record]: the report,
    whose "ok" says whether the file is sound and holds them."""
    report, _ = _otx_tool().verify(on_disk(name), entries)
    return report


def create_raw(name, fields, records=()):
    """Writes table `name` byte for byte, for field letters no DBF tool
    writes: `fields` as (name, letter, length, decimals), each record the
    bytes of its fields after the deletion byte (a blank unless the record
    starts with "*")."""
    length = 1 + sum(f[2] for f in fields)
    header = struct.pack("<BBBBIHH20x", 0x03, 124, 1, 1, len(records), 32 + 32 * len(fields) + 1, length)
    for field_name, letter, size, places in fields:
        header += struct.pack("<11sc4xBB14x", field_name.encode(), letter.encode(), size, places)
    body = b""
    for record in records:
        if not record.startswith(b"*"):
            record = b" " + record
        if len(record) != length:
            raise ValueError("record %r is not %d bytes" % (record, length))
        body += record
    with open(name, "wb") as f:
        f.write(header + b"\r" + body + b"\x1a")


def mark_deleted(name, marks):
    """Writes the deletion byte of records (numbered from 1) as given, say
    {3: b"*", 5: b"#"}: other tools mark deleted records with other bytes."""
    h = header(name)
    with open(name, "r+b") as f:
        for n, mark in marks.items():
            f.seek(h["header"] + (n - 1) * h["record"])
            f.write(mark)


def marks(name):
    """The deletion byte of every record, in record order, as one bytes."""
    h = header(name)
    with open(name, "rb") as f:
        data = f.read()
    return bytes(data[h["header"] + i * h["record"]] for i in range(h["count"]))


def records(name, deleted=False):
    """The records of a table as dicts (dbfread), in record order; with
    deleted=True the deleted ones only."""
    table = dbfread.DBF(name, encoding=ENCODING, char_decode_errors="strict")
    return list(table.deleted if deleted else table)


def records_by_id(name, key="ID"):
    """Every record of a table whose field `key` holds its record number,
    deleted or not, as {number: (record, deleted)} in record order."""
    table = dbfread.DBF(name, encoding=ENCODING, char_decode_errors="strict", load=True)
    out = {int(r[key]): (r, False) for r in table.records}
    out.update({int(r[key]): (r, True) for r in table.deleted})
    return dict(sorted(out.items()))


def index(name, spec):
    """Writes index file `name` with the Python index tool
    (tests/tools/otx_tool.py) from a spec in its form."""
    _otx_tool().write(name, spec)


def damage_index(name, kind):
    """Breaks index file `name` in place the way the index tool names."""
    _otx_tool().damage(name, kind)


def date_key(value):
    """The key bytes of a date as dbfread gives it: its digits, or eight
    blanks for the empty date."""
    return b" " * 8 if value is None else value.strftime("%Y%m%d").encode()


def hold_index_lock(name, once, then):
    """Waits until file `once` exists, takes the index-file lock of index
    file `name` (its byte at 1,000,000,000) as another process would, and
    writes file `then` to say so; the open file that holds the lock comes
    back."""
    import fcntl
    import time
    while not os.path.exists(once):
        time.sleep(0.01)
    held = open(name, "r+b")
    fcntl.lockf(held, fcntl.LOCK_EX, 1, 1000000000)
    open(then, "w").close()
    return held


def hold_until_ended(name, offset, length):
    """Takes the lock of `length` bytes at `offset` of file `name` as another
    process would, says so on standard output (alongside.py is then ready)
    and holds it until it is ended (SIGTERM)."""
    import fcntl
    import signal
    held = open(name, "r+b")
    fcntl.lockf(held, fcntl.LOCK_EX, length, offset)
    print("holding", flush=True)
    signal.sigwait([signal.SIGTERM])
    sys.exit(0)


def lock_actor():
    """Answers a page's questions about byte locks, as another process that
    holds and tries them, until it is ended. The page writes file askN (N
    counting from 1) holding one line that ends in ";":

      hold FILE OFFSET LENGTH   takes the lock without waiting: held, refused
      free FILE OFFSET LENGTH   lets a held lock go: freed
      try FILE OFFSET LENGTH    takes the lock and lets it go again at once:
                                free, or locked when another holds it

    and waits for file saidN, which holds the answer (it appears whole)."""
    import fcntl
    import time
    held = {}
    n = 1
    while True:
        ask = "ask%d" % n
        text = ""
        if os.path.exists(ask):
            with open(ask) as f:
                text = f.read()
        text = text.rstrip("\x1a \r\n")
        if not text.endswith(";"):
            time.sleep(0.01)
            continue
        word, name, offset, length = text.rstrip(";").split()
        offset, length = int(offset), int(length)
        if word == "free":
            fcntl.lockf(held.pop((name, offset, length)), fcntl.LOCK_UN, length, offset)
            answer = "freed"
        else:
            f = open(name, "r+b")
            try:
                fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB, length, offset)
                answer = "held" if word == "hold" else "free"
            except OSError:
                answer = "refused" if word == "hold" else "locked"
            if word == "hold" and answer == "held":
                held[(name, offset, length)] = f
            else:
                f.close()
        with open("said.tmp", "w") as f:
            f.write(answer)
        os.rename("said.tmp", "said%d" % n)
        n += 1


def pid_holding(name):
    """The process that holds file `name` (in the working directory) open,
    or None: how a case finds the zepserver run it must end from outside."""
    target = os.path.abspath(name)
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        fds = os.path.join("/proc", pid, "fd")
        try:
            for fd in os.listdir(fds):
                if os.readlink(os.path.join(fds, fd)) == target:
                    return int(pid)
        except OSError:
            continue
    return None


def wait_for(name, seconds=60):
    """Waits until file `name` exists: True, or False after `seconds`."""
    import time
    deadline = time.monotonic() + seconds
    while not os.path.exists(name):
        if time.monotonic() > deadline:
            return False
        time.sleep(0.01)
    return True


def _otx_tool():
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
    import otx_tool
    return otx_tool


def fields(name):
    """The field descriptors of a table: (name, type, length, decimals)."""
    table = dbfread.DBF(name, encoding=ENCODING, load=False)
    return [(f.name, f.type, f.length, f.decimal_count) for f in table.fields]


def header(name):
    """The header's numbers: version, (year - 1900, month, day), record
    count, header length and record length."""
    with open(name, "rb") as f:
        raw = f.read(12)
    version, year, month, day, count, length, record = struct.unpack("<BBBBIHH", raw)
    return {"version": version, "date": (year, month, day), "count": count, "header": length,
            "record": record}


def ends_with_file_end(name):
    """True when the byte behind the last record is the end mark 0x1A and
    nothing follows it."""
    h = header(name)
    size = os.path.getsize(name)
    with open(name, "rb") as f:
        f.seek(size - 1)
        last = f.read(1)
    return size == h["header"] + h["count"] * h["record"] + 1 and last == b"\x1a"


def today():
    """Today's date as a header holds it."""
    d = datetime.date.today()
    return (d.year - 1900, d.month, d.day)


def expect(condition, what):
    """One check of the oracle; `what` says what was expected."""
    if not condition:
        failures.append(what)
    return condition


def done():
    """The oracle's verdict: exit 1 listing the failed checks, else 0."""
    if failures:
        print("\n".join(failures))
        sys.exit(1)
    sys.exit(0)
