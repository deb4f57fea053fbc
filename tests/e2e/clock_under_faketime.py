#!/usr/bin/env python3
"""Today's date and the time of day of a page under a clock set by
libfaketime: DATE(), TIME(), DATETIME() and SECONDS() a quarter past
midnight in a fixed time zone, the full year under SET EPOCH 2000, and a
run-time error block compared unmasked, its date and time under SET DATE
AMERICAN, SET CENTURY ON and SET HOURS 24.

zepserver runs through the faketime command with the clock standing at
2026-12-16 00:15:00 in the zone EST5 (05:15:00 UTC). The session's time-out
measures the monotonic clock, which stays real (FAKETIME_DONT_FAKE_MONOTONIC),
and the page cache compares real file times (NO_FAKE_STAT).

Arguments: zepserver zeporb.
"""
import calendar
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_helpers  # noqa: E402
import run_case  # noqa: E402

FAKETIME = shutil.which("faketime") or "/usr/bin/faketime"
NOW = "2026-12-16 00:15:00"
ZONE = "EST5"
# The same moment in seconds since 1970 (UTC).
EPOCH_SECONDS = calendar.timegm((2026, 12, 16, 5, 15, 0))

CLOCK_PAGE = b"""<%
?? HTML DTOS(DATE()) + "|" + DTOC(DATE()) + "|" + TIME() + "|" + TTOC(DATETIME()) + "|"
?? HTML STR(SECONDS(), 20, 3) + "|" + STR(YEAR(DATE()), 4) + "|"
SET EPOCH TO 2000
SET CENTURY ON
?? HTML DTOS(DATE()) + "|" + DTOC(DATE()) + "|" + STR(YEAR(DATE()), 4) + "|"
SET HOURS TO 24
?? HTML TIME() + "|" + TTOC(DATETIME()) + "|" + AMPM(TIME()) + "|"
%>"""

ERROR_PAGE = b"""<%
SET DATE AMERICAN
SET CENTURY ON
SET HOURS TO 24
x := UNDEFINED_NAME
%>"""

CLOCK_EXPECTED = ("20261216|16-12-26|00:15:00 am|16-12-26 00:15:00 am|"
                  "%20.3f|2026|"
                  "20261216|16-12-2026|2026|"
                  "00:15:00|16-12-2026 00:15:00|00:15:00 am|") % EPOCH_SECONDS

ERROR_EXPECTED = ("<FONT FACE=\"Arial\" SIZE=2><br>\r\n<br>\r\n** ERROR R0007: variable not defined: UNDEFINED_NAME"
                  "<br>\r\n   ERROR.ZEP interrupted [12/16/2026, 00:15:00]<br>\r\n   line(5), proc ERROR<br>\r\n"
                  "</FONT>")


def main():
    zepserver, zeporb = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    failures = []
    env = ["TZ=" + ZONE, "FAKETIME_DONT_FAKE_MONOTONIC=1", "NO_FAKE_STAT=1"]
    with tempfile.TemporaryDirectory(prefix="zepclock") as root:
        cgi, _, www = run_case.build_site_of(
            root, {"clock.zep": CLOCK_PAGE, "error.zep": ERROR_PAGE, "library.prg": page_helpers.LIBRARY},
            zepserver, zeporb)
        for page, expected in (("clock.zep", CLOCK_EXPECTED), ("error.zep", ERROR_EXPECTED)):
            run = run_case.run_request(root, cgi, www, page, env_lines=env, wrapper=[FAKETIME, "-f", NOW])
            # The header of an error page is the web host's to choose.
            body = run.stdout.partition(b"\r\n\r\n")[2].decode("latin-1")
            if run.returncode != 0 or run.stderr:
                failures.append("%s: status %d: %r" % (page, run.returncode, run.stderr))
            if body != expected:
                failures.append("%s gave\n  %r\nexpected\n  %r" % (page, body, expected))
    page_helpers.finish(failures)


if __name__ == "__main__":
    main()
