#!/usr/bin/env python3
"""Checks the rules a web server set-up must keep around zepserver, through
the real server: pages run only as pages, the handler URL cannot be called
directly to run a file past the document root's access rules, the
configuration beside zepserver is never served, and a name that merely holds
".zep" is an ordinary file.

Run as server_rules.py ZEPSERVER ZEPORB lighttpd|apache.
"""
import os
import sys
import tempfile

import run_case
import web_servers

SITE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "server_rules_site")
RAN = b"ran          2.00\n"
PANEL = b"panel          5.00\n"
NOT_FOUND = (b'<FONT FACE="Verdana,Arial,Helvetica,sans-serif" SIZE=2><h2>ZEP Error</h2>FATAL ERROR F005 : '
             b'Processing Page /%s (Could not locate file)<br></FONT>')
# A POST body over the limit of 16 MiB.
OVERSIZED = b"a=" + b"x" * (17 * 1024 * 1024)
# A body that a page failing before the request is read leaves unread.
UNREAD = b"a=" + b"x" * (4 * 1024 * 1024)


def status_of(response):
    """The HTTP status a direct run's response asks for: its Status line, else 200."""
    header = response.partition(b"\r\n\r\n")[0]
    for line in header.split(b"\r\n"):
        if line.lower().startswith(b"status:"):
            return int(line.split()[1])
    return 200


def unread_bodies(web, root, cgi, www):
    """A body that zepserver refuses or never reads still gets its error
    page, with the status a direct run gives, instead of a dropped
    connection: one over the limit, and one posted to a page that does not
    compile."""
    failures = []
    for what, page, body, mark in (("a POST over the limit", "page.zep", OVERSIZED, b"Error R0101"),
                                   ("a POST to a page that does not compile", "broken.zep", UNREAD, b"F005")):
        # Through the server first: a direct run as root would leave the
        # cache files root's.
        status, got = web.request(page, "POST", body=body)
        direct = run_case.run_request(root, cgi, www, page, "POST", body=body)
        want_body = direct.stdout.partition(b"\r\n\r\n")[2]
        if mark not in want_body:
            failures.append("%s, run directly, gave %r" % (what, direct.stdout[:300]))
            continue
        if (status, got) != (status_of(direct.stdout), want_body):
            failures.append("%s: gave %d %r, expected %d %r"
                            % (what, status, got[:300], status_of(direct.stdout), want_body[:300]))
    return failures


def main():
    zepserver, zeporb, server = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    with tempfile.TemporaryDirectory(prefix="zeprules") as root:
        cgi, zep, www = run_case.build_site(root, SITE, zepserver, zeporb)
        os.makedirs(os.path.join(www, "private"))
        with open(os.path.join(www, "private", "hidden.zep"), "w") as f:
            f.write("hidden <%= 3 %>\n")
        with open(os.path.join(www, "notes.zep.txt"), "w") as f:
            f.write("notes <%= 4 %>\n")
        with open(os.path.join(www, "broken.zep"), "w") as f:
            f.write("<% x := %>\n")
        os.makedirs(os.path.join(www, "admin"))
        with open(os.path.join(www, "admin", "panel.zep"), "w") as f:
            f.write("panel <%= 5 %>\n")
        # What each server answers where it refuses: Apache knows the handler
        # URL and forbids it; lighttpd maps no URL to zepserver at all.
        refused = 403 if server == "apache" else 404
        checks = [
            ("a page runs", "page.zep", 200, RAN),
            ("the handler URL called directly runs nothing", "cgi-bin/zepserver/page.zep", refused, None),
            ("the handler URL alone runs nothing", "cgi-bin/zepserver", refused, None),
            ("a page in a denied directory stays denied", "private/hidden.zep", 403, None),
            ("the handler URL does not open a denied directory", "cgi-bin/zepserver/private/hidden.zep",
             refused, None),
            ("the configuration is not served", "cgi-bin/zepserver.cfg", 404, None),
            ("the library module is not served", "cgi-bin/zepserver.orb", 404, None),
            ("a name that only holds .zep is a plain file", "notes.zep.txt", 200, b"notes <%= 4 %>\n"),
        ]
        # Extra path after a page runs that page (lighttpd runs it as the
        # script), or no page at all (Apache hands the whole path over, which
        # names no file), never the one the extra path names past the
        # server's rules.
        for path in ("page.zep/private/hidden.zep", "page.zep/PRIVATE/HIDDEN.ZEP", "page.zep/admin/panel.zep",
                     "page.zep/notes.zep.txt"):
            if server == "lighttpd":
                checks.append(("extra path runs the page the URL names", path, 200, RAN))
            else:
                checks.append(("extra path runs no page", path, None, NOT_FOUND % path.encode()))
        checks += [
            ("a page behind a password asks for it", "admin/panel.zep", 401, None),
        ]
        failures = []
        with web_servers.WebServer(server, root) as web:
            for what, path, want_status, want_body in checks:
                status, body = web.request(path)
                wrong_status = want_status is not None and status != want_status
                if wrong_status or (want_body is not None and body != want_body):
                    failures.append("%s: /%s gave %d %r" % (what, path, status, body[:200]))
            status, body = web.request("admin/panel.zep", auth=web_servers.AUTH)
            if (status, body) != (200, PANEL):
                failures.append("with the password the page runs: gave %d %r" % (status, body[:200]))
            failures += unread_bodies(web, root, cgi, www)
            log = web.error_log(started=False)
        for f in failures:
            print("FAILED: " + f)
        if failures:
            sys.stderr.write("--- server log\n" + log)
            sys.exit(1)
        print("passed: %d checks" % len(checks))


if __name__ == "__main__":
    main()
