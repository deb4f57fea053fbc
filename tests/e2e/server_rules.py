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


def main():
    zepserver, zeporb, server = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    with tempfile.TemporaryDirectory(prefix="zeprules") as root:
        cgi, zep, www = run_case.build_site(root, SITE, zepserver, zeporb)
        os.makedirs(os.path.join(www, "private"))
        with open(os.path.join(www, "private", "hidden.zep"), "w") as f:
            f.write("hidden <%= 3 %>\n")
        with open(os.path.join(www, "notes.zep.txt"), "w") as f:
            f.write("notes <%= 4 %>\n")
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
        failures = []
        with web_servers.WebServer(server, root) as web:
            for what, path, want_status, want_body in checks:
                status, body = web.request(path)
                if status != want_status or (want_body is not None and body != want_body):
                    failures.append("%s: /%s gave %d %r" % (what, path, status, body[:200]))
            log = web.error_log(started=False)
        for f in failures:
            print("FAILED: " + f)
        if failures:
            sys.stderr.write("--- server log\n" + log)
            sys.exit(1)
        print("passed: %d checks" % len(checks))


if __name__ == "__main__":
    main()
