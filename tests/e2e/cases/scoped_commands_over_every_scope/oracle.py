import table_files as t

# Each run started on a copy of base.dbf standing on record 2 and left its
# table r<D><C><KK>.dbf (D 1 under SET DELETED ON; C 2 DELETE, 3 RECALL,
# 4 REPLACE v WITH v + 1) or its count r<D>1<KK>.txt. KK numbers the clauses:
# six scopes (none, ALL, REST, NEXT 4, RECORD 5, RECORD 0), each with no
# condition, WHILE id < 8, FOR MOD(id, 2) = 0 and both. What each run must
# leave is worked out here from the scope rules, over the fixture's records
# and the marks base.dbf carries.
SCOPES = ["none", "all", "rest", "next", "record5", "record0"]
START = 2
NEXT_COUNT = 4

# The fixture: ID 1-10, V 10 x ID, record n holding ID n.
base_marks = t.marks("base.dbf")
last = len(base_marks)
ids = list(range(1, last + 1))
values = {n: 10 * n for n in ids}


def expected(command, clauses, deleted_on):
    """The marks (bytes), the values of V (by ID) and the count a run leaves."""
    scope = SCOPES[(clauses - 1) // 4]
    cond = (clauses - 1) % 4
    holds_while = (lambda n: n < 8) if cond in (1, 3) else (lambda n: True)
    chosen = (lambda n: n % 2 == 0) if cond in (2, 3) else (lambda n: True)
    has_while, has_for = cond in (1, 3), cond in (2, 3)
    marks = bytearray(base_marks)
    v = dict(values)
    count = [0]
    # COUNT without a scope counts ALL; REPLACE without a scope or a
    # condition changes the current record alone.
    if command == "count" and scope == "none":
        scope = "all"

    def shows(n):
        return not (deleted_on and marks[n - 1] != ord(" "))

    def visit(n):
        if not chosen(n):
            return
        count[0] += 1
        if command == "delete":
            marks[n - 1] = ord("*")
        elif command == "recall":
            marks[n - 1] = ord(" ")
        elif command == "replace":
            v[n] += 1

    def next_shown(n):
        n += 1
        while n <= last and not shows(n):
            n += 1
        return n

    def rest(n):
        while n <= last and holds_while(n):
            visit(n)
            n = next_shown(n)

    if scope == "all":
        rest(next_shown(0))
    elif scope == "rest":
        rest(START)
    elif scope == "next":
        # NEXT n: n records from the current one, each hidden record passed
        # over counting against n as well.
        n, left = START, NEXT_COUNT
        while n <= last and holds_while(n):
            visit(n)
            left -= 1
            n += 1
            while left > 0 and n <= last and not shows(n):
                left -= 1
                n += 1
            if left == 0:
                break
    elif scope == "record5":
        if holds_while(5):
            visit(5)
    elif scope == "none":
        if has_while:
            rest(START)
        elif has_for:
            rest(next_shown(0))
        else:
            visit(START)
    return bytes(marks), v, count[0]


COMMANDS = {1: "count", 2: "delete", 3: "recall", 4: "replace"}
for d in (0, 1):
    for k in range(1, 25):
        for c, command in COMMANDS.items():
            name = "r%d%d%02d" % (d, c, k)
            marks, v, count = expected(command, k, d == 1)
            what = "%s under SET DELETED %s, clauses %d" % (command.upper(), "ON" if d else "OFF", k)
            if command == "count":
                with open(name + ".txt") as f:
                    got = f.read()
                t.expect(got == str(count), "%s: counted %s, not %d" % (what, got, count))
                continue
            got_marks = t.marks(name + ".dbf")
            t.expect(got_marks == marks, "%s: marks %r, not %r" % (what, got_marks, marks))
            # dbfread lists the records marked "*" as deleted and passes over
            # the one still marked "#".
            live = t.records(name + ".dbf")
            dead = t.records(name + ".dbf", deleted=True)
            want_live = [n for n in ids if marks[n - 1] == ord(" ")]
            want_dead = [n for n in ids if marks[n - 1] == ord("*")]
            t.expect([r["ID"] for r in dead] == want_dead, "%s: dbfread sees %r deleted, not %r"
                     % (what, [r["ID"] for r in dead], want_dead))
            t.expect([r["ID"] for r in live] == want_live, "%s: dbfread sees %r live, not %r"
                     % (what, [r["ID"] for r in live], want_live))
            got_v = {r["ID"]: r["V"] for r in live + dead}
            want_v = {n: v[n] for n in want_live + want_dead}
            t.expect(got_v == want_v, "%s: V %r, not %r" % (what, got_v, want_v))

# The mark written is "*", also where another tool's "#" stood.
t.expect(t.marks("d.dbf") == b"  * ******", "marks %r" % t.marks("d.dbf"))
deleted = [r["ID"] for r in t.records("d.dbf", deleted=True)]
t.expect(deleted == [3, 5, 6, 7, 8, 9, 10], "deleted: %r" % deleted)
t.expect(t.marks("base.dbf") == b"  * # *   ", "base.dbf unchanged: %r" % t.marks("base.dbf"))
t.done()
