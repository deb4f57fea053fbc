#!/usr/bin/env python3
"""Runs scripts/serve as `make serve` does, on a free port and into a
temporary directory, fetches sample pages through it and stops it with
Ctrl-C's signal, so the one-command start of the sample site keeps working.

Run as serve_script.py BUILD_DIR.
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

import web_servers

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
PAGES = [
    ("", b"<h1>A zep sample site</h1>"),
    ("tables.zep", b'<td class="mark">        36.00</td>'),
    ("oops.zep", b"Sorry, this page stopped."),
]


def fetch(port, path):
    run = subprocess.run(["curl", "-s", "-o", "-", "-w", "\n%{http_code}", "http://127.0.0.1:%d/%s" % (port, path)],
                         stdout=subprocess.PIPE, timeout=60)
    body, _, status = run.stdout.rpartition(b"\n")
    return int(status or 0), body


def main():
    build = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory(prefix="zepserve") as serve:
        port = web_servers.free_port()
        script = subprocess.Popen(["sh", "scripts/serve", build, str(port), serve], cwd=TOP,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                  start_new_session=True)
        try:
            deadline = time.monotonic() + 30
            status = 0
            while time.monotonic() < deadline and script.poll() is None and status == 0:
                status, _ = fetch(port, "")
                time.sleep(0.1)
            for path, text in PAGES:
                status, body = fetch(port, path)
                if status != 200 or text not in body:
                    failures.append("/%s gave %d %r" % (path, status, body[:300]))
            for d in ("cache", "log", "data"):
                if not os.path.isdir(os.path.join(serve, "zep", d)):
                    failures.append("no %s directory" % d)
        finally:
            # Ctrl-C reaches the whole process group of the terminal.
            if script.poll() is None:
                os.killpg(script.pid, signal.SIGINT)
            try:
                out, _ = script.communicate(timeout=15)
            except subprocess.TimeoutExpired:
                os.killpg(script.pid, signal.SIGKILL)
                out, _ = script.communicate()
                failures.append("the server did not stop on SIGINT")
    if failures:
        sys.stderr.write(out.decode("latin-1"))
        for f in failures:
            print("FAILED: " + f)
        sys.exit(1)
    print("passed")


if __name__ == "__main__":
    main()
