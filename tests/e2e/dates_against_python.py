#!/usr/bin/env python3
"""The date and time built-ins of a page against Python's datetime, calendar
and cp860 codec.

Random dates between 1900-03-01 and 2100-02-28 (where every fourth year is a
leap year in both calendars) go through DOW, CDOW, CMONTH, DTOS, STOD, DAY,
MONTH, YEAR and the date arithmetic; DTOC runs under every SET DATE format,
both SET CENTURY settings and several marks; CTOD under every format and
EPOCH window; TTOC and CTOT round trips under every format and both clocks;
DMY, MDY, and CDOW and CMONTH with the default and the extended names come
back as ASC() codes, compared with Python's cp860 bytes, so the response's
encoding plays no part. AMPM, SECS, ELAPTIME and TSTRING close the list.

Every case is one form field: a letter and words separated by "~"; the page
writes each result followed by "|".

Arguments: zepserver zeporb.
"""
import calendar
import datetime
import os
import random
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_helpers  # noqa: E402
import run_case  # noqa: E402

SEED = 20261218
DATES = 2000
FIRST = datetime.date(1900, 3, 1)
LAST = datetime.date(2100, 2, 28)

# Settings of a case, as the page sets them.
SETUP = b"""<%
* Format, century "1" or "0", mark ("0": the format's own), hours, epoch.
PROCEDURE SETUP
PARAMETERS f, c, m, h, e
SET DATE (f)
IF c == "1"
  SET CENTURY ON
ELSE
  SET CENTURY OFF
ENDIF
IF m == "0"
  SET MARK TO
ELSE
  SET MARK TO (m)
ENDIF
SET HOURS TO (VAL(h))
SET EPOCH TO (VAL(e))
RETURN
%>"""

PAGE = b"""<%
FOR i = 1 TO ZEPFIELDCOUNT()
  c := ZEPFIELDVALUE(i)
  k := W(c, 1)
  DO CASE
  CASE k = "D"
    d := STOD(W(c, 2))
    n := VAL(W(c, 3))
    e := STOD(W(c, 4))
    r := N(DOW(d)) + " " + CDOW(d) + " " + CMONTH(d) + " " + DTOS(d) + " " + N(DAY(d)) + " " + N(MONTH(d))
    r := r + " " + N(YEAR(d)) + " " + DTOS(d + n) + " " + DTOS(d - n) + " " + N(d - e) + " " + N(e - d)
  CASE k = "M"
    r := DTOS(STOD(W(c, 2)) + VAL(W(c, 3))) + " " + DTOC(STOD(W(c, 2)) + VAL(W(c, 3)))
  CASE k = "C"
    SETUP(W(c, 2), W(c, 3), W(c, 4), "12", "1900")
    IF W(c, 5) == "-"
      r := DTOC(CTOD(""))
    ELSE
      r := DTOC(STOD(W(c, 5)))
    ENDIF
  CASE k = "P"
    SETUP(W(c, 2), "1", "0", "12", W(c, 3))
    r := DTOS(CTOD(W(c, 4)))
  CASE k = "L"
    SETUP("BRITISH", W(c, 2), "0", "12", "1900")
    r := CODES(DMY(STOD(W(c, 3)))) + " " + CODES(MDY(STOD(W(c, 3))))
  CASE k = "T"
    SETUP(W(c, 2), W(c, 3), "0", W(c, 4), W(c, 5))
    t := CTOT(W(c, 6))
    r := TTOC(t) + "/" + N(HOUR(t)) + "/" + N(MINUTE(t)) + "/" + N(SEC(t))
    SET CENTURY ON
    r := r + "/" + TTOC(t)
  CASE k = "A"
    r := AMPM(W(c, 2))
  CASE k = "S"
    SETUP("BRITISH", "0", "0", W(c, 2), "1900")
    r := N(SECS(W(c, 3))) + " " + ELAPTIME(W(c, 3), W(c, 4))
  CASE k = "Z"
    SETUP("BRITISH", "0", "0", W(c, 2), "1900")
    r := TSTRING(VAL(W(c, 3)))
  OTHERWISE
    r := "?"
  ENDCASE
  ?? HTML r + "|"
NEXT
%>""" + SETUP + page_helpers.HELPERS

# The same names under the extended names: the Portuguese tables.
EXTENDED_PAGE = b"""<%
$EXTENDED
FOR i = 1 TO ZEPFIELDCOUNT()
  d := STOD(ZEPFIELDVALUE(i))
  ?? HTML CODES(CDOW(d)) + " " + CODES(CMONTH(d)) + "|"
NEXT
%>""" + page_helpers.HELPERS

# name, field order, the format's own mark
FORMATS = [
    ("AMERICAN", "mdy", "/"), ("MDY", "mdy", "/"), ("ANSI", "ymd", "."), ("BRITISH", "dmy", "/"),
    ("FRENCH", "dmy", "/"), ("DMY", "dmy", "/"), ("GERMAN", "dmy", "."), ("ITALIAN", "dmy", "-"),
    ("JAPAN", "ymd", "-"), ("USA", "mdy", "-"), ("YMD", "ymd", "/"),
]
PORTUGUESE_DAYS = ["Domingo", "Segunda", "Ter\u00e7a", "Quarta", "Quinta", "Sexta", "S\u00e1bado"]
PORTUGUESE_MONTHS = ["janeiro", "fevereiro", "mar\u00e7o", "abril", "maio", "junho", "julho", "agosto",
                     "setembro", "outubro", "novembro", "dezembro"]


def ymd(d):
    return "%04d%02d%02d" % (d.year, d.month, d.day)


def dow(d):
    """1 Sunday to 7 Saturday."""
    return d.isoweekday() % 7 + 1


def english_day(d):
    return calendar.day_name[d.weekday()]


def codes(text):
    return "".join("%d." % b for b in text.encode("cp860"))


def dtoc(d, order, mark, century):
    """The date text: `d` a date or None for the empty date."""
    year = ("%04d" % d.year if century else "%02d" % (d.year % 100)) if d else ("0000" if century else "00")
    month, day = ("%02d" % d.month, "%02d" % d.day) if d else ("00", "00")
    fields = {"y": year, "m": month, "d": day}
    text = mark.join(fields[f] for f in order)
    return text if d else text.replace("0", " ")


def clock(seconds, twelve):
    h, rest = divmod(seconds, 3600)
    m, s = divmod(rest, 60)
    if not twelve:
        return "%02d:%02d:%02d" % (h, m, s)
    shown = h - 12 if h > 12 else h
    return "%02d:%02d:%02d %s" % (shown, m, s, "pm" if h >= 12 else "am")


def windowed(year2, epoch):
    century = epoch // 100 * 100
    return year2 + (century + 100 if year2 < epoch % 100 else century)


def span(seconds):
    h, rest = divmod(max(seconds, 0), 3600)
    return "%02d:%02d:%02d" % (h, rest // 60, rest % 60)


def cases():
    rng = random.Random(SEED)
    out = []
    days = (LAST - FIRST).days

    def case(field, expected):
        out.append((field, expected))

    for _ in range(DATES):
        d = FIRST + datetime.timedelta(days=rng.randint(0, days))
        e = FIRST + datetime.timedelta(days=rng.randint(0, days))
        room = min((d - FIRST).days, (LAST - d).days)
        n = rng.randint(0, room)
        expected = " ".join([str(dow(d)), english_day(d), calendar.month_name[d.month], ymd(d), str(d.day),
                             str(d.month), str(d.year), ymd(d + datetime.timedelta(days=n)),
                             ymd(d - datetime.timedelta(days=n)), str((d - e).days), str((e - d).days)])
        case("D~%s~%d~%s" % (ymd(d), n, ymd(e)), expected)
    # Outside that range the language's own leap rule holds, and no date
    # lies past 31 December 9999 or before 1 January 1.
    case("M~19000228~1", "19000229 29-02-00")
    case("M~21000228~1", "21000229 29-02-00")
    case("M~19000301~-1", "19000229 29-02-00")
    case("M~99991231~0", "99991231 31-12-99")
    case("M~99991231~1", "         " + "  -  -  ")
    case("M~99991231~100000", "         " + "  -  -  ")
    case("M~00010101~-1", "         " + "  -  -  ")
    case("M~00010101~0", "00010101 01-01-01")

    sample = [datetime.date(2026, 12, 14), datetime.date(1999, 1, 31), datetime.date(2000, 2, 29),
              datetime.date(1905, 10, 2)]
    for name, order, own in FORMATS:
        for century in (0, 1):
            for mark in ("0", "/", "*"):
                used = own if mark == "0" else mark
                for d in sample[:2]:
                    case("C~%s~%d~%s~%s" % (name, century, mark, ymd(d)), dtoc(d, order, used, century))
                case("C~%s~%d~%s~-" % (name, century, mark), dtoc(None, order, used, century))

    # CTOD: four-digit years as they are; two-digit ones by the EPOCH window.
    for name, order, own in FORMATS:
        for epoch in (1900, 1950, 2000, 2030):
            for _ in range(6):
                d = FIRST + datetime.timedelta(days=rng.randint(0, days))
                case("P~%s~%d~%s" % (name, epoch, dtoc(d, order, own, True)), ymd(d))
                if d.month == 2 and d.day == 29:
                    continue  # another century need not have the day
                want = d.replace(year=windowed(d.year % 100, epoch))
                case("P~%s~%d~%s" % (name, epoch, dtoc(d, order, own, False)), ymd(want))
            case("P~%s~%d~%s" % (name, epoch, "29/02/1900" if order == "dmy" else
                                   "02/29/1900" if order == "mdy" else "1900/02/29"), "19000229")
            case("P~%s~%d~%s" % (name, epoch, "31/04/2001" if order == "dmy" else
                                   "04/31/2001" if order == "mdy" else "2001/04/31"), "        ")
            case("P~%s~%d~" % (name, epoch), "        ")

    for d in [FIRST + datetime.timedelta(days=rng.randint(0, days)) for _ in range(30)] + sample:
        for century in (0, 1):
            year = "%04d" % d.year if century else "%02d" % (d.year % 100)
            month = PORTUGUESE_MONTHS[d.month - 1]
            case("L~%d~%s" % (century, ymd(d)),
                 codes("%02d de %s de %s" % (d.day, month, year)) + " " + codes("%s %02d, %s" % (month, d.day, year)))
    case("L~1~00000000", " ")

    # TTOC and CTOT: Python writes the datetime as TTOC must, CTOT reads it
    # back and TTOC writes it again.
    seconds = [1, 59, 3600, 3661, 12 * 3600, 12 * 3600 + 1, 13 * 3600 + 15 * 60, 23 * 3600 + 59 * 60 + 59, 15 * 60]
    for name, order, own in FORMATS:
        for hours in (12, 24):
            for century, epoch in ((1, 1900), (0, 1950), (0, 2000)):
                for _ in range(4):
                    d = FIRST + datetime.timedelta(days=rng.randint(0, days))
                    if not century and not (epoch <= d.year < epoch + 100):
                        d = d.replace(year=epoch + d.year % 100) if not (d.month == 2 and d.day == 29) else d.replace(year=epoch + 4)
                    s = rng.choice(seconds + [rng.randint(1, 86399)])
                    text = dtoc(d, order, own, century) + " " + clock(s, hours == 12)
                    full = dtoc(d, order, own, True) + " " + clock(s, hours == 12)
                    h, rest = divmod(s, 3600)
                    case("T~%s~%d~%d~%d~%s" % (name, century, hours, epoch, text),
                         "%s/%d/%d/%d/%s" % (text, h, rest // 60, rest % 60, full))
                time_only = " " + clock(3661, hours == 12)
                case("T~%s~1~%d~1900~%s" % (name, hours, time_only), time_only + "/1/1/1/" + time_only)
                date_only = dtoc(sample[0], order, own, 1)
                case("T~%s~1~%d~1900~%s" % (name, hours, date_only), date_only + "/0/0/0/" + date_only)
            case("T~%s~1~24~1900~" % name, "/0/0/0/")

    for h in range(0, 30):
        for text in ("%02d:15:00" % h, "%02d:00" % h):
            if h > 24:
                want = ""
            else:
                shown = 0 if h == 24 else h - 12 if h > 12 else h
                want = "%02d%s %s" % (shown, text[2:], "pm" if 12 <= h < 24 else "am")
            case("A~" + text, want)
    case("A~10:00 pm", "10:00 pm")
    case("A~", "")
    for _ in range(40):
        a, b = rng.randint(0, 86399), rng.randint(0, 86399)
        case("S~24~%s~%s" % (clock(a, False), clock(b, False)), "%d %s" % (a, span((b - a) % 86400)))
        # Under the 12-hour clock midnight is "00:00:00 am", which reads as 24:00:00.
        case("S~12~%s~%s" % (clock(a, True), clock(b, True)),
             "%d %s" % (a or 86400, span((b - a) % 86400 if a else b)))
    case("S~24~10:75~01:00", "0 ")
    case("S~24~24~01:00:00", "86400 01:00:00")
    case("S~24~23:00:00~01:00:00", "82800 02:00:00")
    case("S~12~10:00~11:00", "0 ")
    case("S~12~10:00:00 pm~11:00:00 pm", "79200 01:00:00")
    for n in (0, 1, 59, 3661, 86399, 86400, 99 * 3600 + 3599, 100 * 3600, 1234567, -5, 3661.9):
        case("Z~24~%s" % n, span(int(n)))
    for n in (0, 3661, 13 * 3600, 23 * 3600 + 1, 24 * 3600 + 5, 25 * 3600, 100 * 3600):
        h = n // 3600
        # Hour 24 shows as 00 am; past it the 12-hour clock has no writing.
        want = "" if h > 24 else clock(n % 86400, True)
        case("Z~12~%s" % n, want)
    return out


def main():
    zepserver, zeporb = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    all_cases = cases()
    names_dates = [FIRST + datetime.timedelta(days=i * 37) for i in range(60)] + [None]
    failures = []
    with tempfile.TemporaryDirectory(prefix="zepdates") as root:
        cgi, _, www = run_case.build_site_of(
            root, {"page.zep": PAGE, "ext.zep": EXTENDED_PAGE, "library.prg": page_helpers.LIBRARY},
            zepserver, zeporb)

        def serve(page, values):
            return page_helpers.serve_fields(root, cgi, www, page, values)

        got = serve("page.zep", [field for field, _ in all_cases])
        if len(got) != len(all_cases) + 1:
            failures.append("%d results for %d cases: %r" % (len(got) - 1, len(all_cases), got[-1][:300]))
        for (field, want), result in zip(all_cases, got):
            if result != want:
                failures.append("%s gave %r, expected %r" % (field, result, want))

        got = serve("ext.zep", [ymd(d) if d else "" for d in names_dates])
        for d, result in zip(names_dates, got):
            want = (codes(PORTUGUESE_DAYS[dow(d) - 1]) + " " + codes(PORTUGUESE_MONTHS[d.month - 1])) if d else " "
            if result != want:
                failures.append("CDOW and CMONTH of %s under the extended names gave %r, expected %r" % (d, result, want))
    page_helpers.finish(failures, "passed: %d cases and %d extended names" % (len(all_cases), len(names_dates)))


if __name__ == "__main__":
    main()
