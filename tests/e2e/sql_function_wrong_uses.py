#!/usr/bin/env python3
"""Wrong uses of the SQL functions in pages served by zepserver: each ends
the page with run-time error 221 and its text, on an area without a
connection unless the row says otherwise, and a wrong setting leaves the old
one in place (USERERROR shows SQLMAXVARLEN() as it stands after the error).

One page holds every use; the query names the one a request runs. The site
is an ODBC site of its own (odbc_case.py) on SQLite, whose source the
connected rows reach.

Run as sql_function_wrong_uses.py ZEPSERVER ZEPORB [lighttpd|apache]: with a
server name the requests go through that web server.
"""
import html
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import odbc_case  # noqa: E402
import run_case  # noqa: E402
import web_servers  # noqa: E402

DSN = 'ZEPCONFIGVAR("ODBCDSN")'
NO_CONNECTION = "no ODBC connection established on the current area"
COUNT = "Invalid Number of Parameters"
TYPE = "Invalid Parameter Type"

# (the call, whether the area is connected first, the error's text)
USES = [
    ('SQLCONNECT()', False, COUNT),
    ('SQLCONNECT("a", "b", "c", "d")', False, COUNT),
    ('SQLCONNECT(1)', False, "invalid Data Source Name"),
    ('SQLCONNECT(REPLICATE("x", 249))', False, "invalid Data Source Name"),
    ('SQLCONNECT(%s, 5)' % DSN, False, "invalid User ID"),
    ('SQLCONNECT(%s, REPLICATE("x", 249))' % DSN, False, "invalid User ID"),
    ('SQLCONNECT(%s, "zep", 12345)' % DSN, False, "invalid Password"),
    ('SQLCONNECT(%s, "zep", REPLICATE("x", 99))' % DSN, False, "invalid Password"),
    ('SQLSTRINGCONNECT()', False, COUNT),
    ('SQLSTRINGCONNECT(REPLICATE("x", 2047))', False, "connection string too long"),
    ('SQLSTRINGCONNECT(5)', False, "connection string too long"),
    ('SQLDISCONNECT(1)', False, COUNT),
    ('SQLEXEC()', False, COUNT),
    ('SQLEXEC("a", "b", "c")', False, COUNT),
    ('SQLEXEC(1)', True, "invalid SQL statement"),
    ('SQLEXEC("select 1")', False, NO_CONNECTION),
    ('SQLROWCOUNT()', False, NO_CONNECTION),
    ('SQLSTATE(1)', True, COUNT),
    ('SQLSTATE()', False, NO_CONNECTION),
    ('SQLERROR()', False, NO_CONNECTION),
    ('SQLERRORMESSAGE()', False, NO_CONNECTION),
    ('SQLFIELDNAME()', True, COUNT),
    ('SQLFIELDNAME("1")', True, "invalid SQL field number"),
    ('SQLFIELDNAME(0)', True, "Invalid Field Number"),
    ('SQLFETCHONDEMAND(1)', False, TYPE),
    ('SQLMAXVARLEN("10")', False, TYPE),
    ('SQLMAXVARLEN(0)', False, "Invalid Value"),
    ('SQLMAXVARLEN(-1)', False, "Invalid Value"),
    ('SQLREFRESH()', False, NO_CONNECTION),
    ('SQLNULL(1)', False, TYPE),
    ('SQLAUTOCOMMIT(1)', False, TYPE),
    ('SQLAUTOCOMMIT(.T.)', False, "SQLAutoCommit() failed"),
    ('SQLCOMMIT()', True, "Invalid Commit: running in AutoCommit mode"),
    ('SQLROLLBACK()', True, "Invalid RollBack: running in AutoCommit mode"),
    ('SQLCOMMIT(1)', True, COUNT),
    ('SQLROLLBACK(1)', True, COUNT),
    ('SQLFORMAT()', False, COUNT),
    ('SQLFORMAT(1, 2)', False, COUNT),
    ('SQLFORMAT({1, 2})', False, "Unsupported data type"),
    ('SQLFORMAT("a" + CHR(0) + "b")', False, "Invalid Text: CHR(0) cannot be sent"),
]

LIBRARY = b"""<%
PROCEDURE USEREXIT
RETURN

FUNCTION USERERROR
PARAMETERS code, text, operand, source, line, proc
?? "[limit " + LTRIM(STR(SQLMAXVARLEN())) + "]"
RETURN .T.
%>"""


def page():
    lines = ["<%", "SET DBTYPE TO ODBC", "use := VAL(ZEPFIELDVALUE(1))",
             'IF ZEPFIELDVALUE(2) == "connected"', "  SQLCONNECT(%s)" % DSN, "ENDIF", "DO CASE"]
    for i, (call, _, _) in enumerate(USES):
        lines += ["CASE use = %d" % (i + 1), "  x := " + call]
    lines += ["ENDCASE", '? "never"', "%>"]
    return "\n".join(lines).encode()


def expected_body(text):
    return ("[limit 512000]<FONT FACE=\"Arial\" SIZE=2><br>\n<br>\n** ERROR R0221: OEDLL: %s<br>\n"
            % html.escape(text, quote=False)).encode()


def main():
    zepserver, zeporb = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    server = sys.argv[3] if len(sys.argv) > 3 else None
    failures = []
    with tempfile.TemporaryDirectory(prefix="zepcase") as root:
        odbc = odbc_case.OdbcSite(root, "sqlite", zepserver)
        try:
            case = os.path.join(root, "case")
            os.makedirs(case)
            for name, data in (("library.prg", LIBRARY), ("page.zep", page())):
                with open(os.path.join(case, name), "wb") as f:
                    f.write(data)
            cgi, _, www = run_case.build_site(root, case, zepserver, zeporb, odbc.config())
            odbc.install(cgi)
            with web_servers.serving(server, root, odbc.env) as web:
                for i, (call, connected, text) in enumerate(USES):
                    query = "use=%d&area=%s" % (i + 1, "connected" if connected else "none")
                    if web:
                        run = web.run("page.zep", "GET", query, b"")
                        body = run.stdout
                    else:
                        run = run_case.run_request(root, cgi, www, "page.zep", query=query,
                                                   env_lines=["%s=%s" % kv for kv in odbc.env.items()])
                        body = run.stdout.partition(b"\r\n\r\n")[2]
                    # The error block's line ends are the page's own.
                    body = body.replace(b"\r\n", b"\n")
                    wanted = expected_body(text)
                    if not body.startswith(wanted) or b"12345" in body or b"never" in body:
                        failures.append("%s: %r, expected it to start with %r" % (call, body, wanted))
        finally:
            odbc.close()
    run_case.report(failures, "passed: %d wrong uses" % len(USES))


if __name__ == "__main__":
    main()
