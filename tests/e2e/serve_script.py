#!/usr/bin/env python3
"""Runs scripts/serve as `make serve` does, on a free port and into a
temporary directory, fetches pages through it and stops it with Ctrl-C's
signal, so the one-command start keeps working: the sample site, a folder of
one's own pages with the sample's library and then with its own (compiled
again when it changes while serving), and a port that is taken.

Run as serve_script.py BUILD_DIR.
"""
import contextlib
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

import web_servers

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SAMPLE_PAGES = [
    ("", b"<h1>A zep sample site</h1>"),
    ("tables.zep", b'<td class="mark">        36</td>'),
    ("oops.zep", b"Sorry, this page stopped."),
]
OWN_PAGE = b"<%\nPAGETOP(\"Mine\")\n%>\n<p>my own page</p>\n"
OWN_LIBRARY = b"""<%
PROCEDURE PAGETOP(title)
%><title><% ?? title %></title><p>library version %s</p>
<%
RETURN

PROCEDURE USEREXIT
RETURN
%>
"""


def fetch(port, path):
    run = subprocess.run(["curl", "-s", "-o", "-", "-w", "\n%{http_code}", "http://127.0.0.1:%d/%s" % (port, path)],
                         stdout=subprocess.PIPE, timeout=60)
    body, _, status = run.stdout.rpartition(b"\n")
    return int(status or 0), body


@contextlib.contextmanager
def serving(serve, port, pages, failures):
    """scripts/serve running until the block ends; yields the process."""
    argv = ["sh", "scripts/serve", os.path.abspath(sys.argv[1]), str(port), serve] + ([pages] if pages else [])
    script = subprocess.Popen(argv, cwd=TOP, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, start_new_session=True)
    try:
        deadline = time.monotonic() + 30
        status = 0
        while time.monotonic() < deadline and script.poll() is None and status == 0:
            status, _ = fetch(port, "")
            time.sleep(0.1)
        yield script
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
        script.output = out


def sample_site(failures):
    with tempfile.TemporaryDirectory(prefix="zepserve") as serve:
        port = web_servers.free_port()
        with serving(serve, port, None, failures) as script:
            for path, text in SAMPLE_PAGES:
                status, body = fetch(port, path)
                if status != 200 or text not in body:
                    failures.append("/%s gave %d %r" % (path, status, body[:300]))
            for d in ("cache", "log", "data"):
                if not os.path.isdir(os.path.join(serve, "zep", d)):
                    failures.append("no %s directory" % d)
        return script.output


def own_folder(failures):
    with tempfile.TemporaryDirectory(prefix="zepserve") as serve, \
            tempfile.TemporaryDirectory(prefix="zeppages") as pages:
        with open(os.path.join(pages, "index.zep"), "wb") as f:
            f.write(OWN_PAGE)
        port = web_servers.free_port()
        # Without a library of its own, the folder has the sample's.
        with serving(serve, port, pages, failures) as script:
            status, body = fetch(port, "")
            if status != 200 or b"<h1>Mine</h1>" not in body or b"my own page" not in body:
                failures.append("own folder with the sample library gave %d %r" % (status, body[:300]))
        output = script.output
        library = os.path.join(pages, "library.prg")
        with open(library, "wb") as f:
            f.write(OWN_LIBRARY.replace(b"%s", b"one"))
        port = web_servers.free_port()
        with serving(serve, port, pages, failures) as script:
            status, body = fetch(port, "")
            if status != 200 or b"library version one" not in body:
                failures.append("own folder with its own library gave %d %r" % (status, body[:300]))
            status, _ = fetch(port, "library.prg")
            if status != 403:
                failures.append("the library's source was served: %d" % status)
            # Edited while serving: compiled again within a second or two.
            with open(library, "wb") as f:
                f.write(OWN_LIBRARY.replace(b"%s", b"two"))
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                status, body = fetch(port, "")
                if b"library version two" in body:
                    break
                time.sleep(0.2)
            else:
                failures.append("the edited library was not compiled again: %r" % body[:300])
        return output + script.output


def taken_port(failures):
    with tempfile.TemporaryDirectory(prefix="zepserve") as serve, socket.socket() as holder:
        holder.bind(("127.0.0.1", 0))
        holder.listen()
        port = holder.getsockname()[1]
        run = subprocess.run(["sh", "scripts/serve", os.path.abspath(sys.argv[1]), str(port), serve], cwd=TOP,
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
        if run.returncode == 0 or b"Port %d of 127.0.0.1 is taken" % port not in run.stdout \
                or b"Serving" in run.stdout:
            failures.append("a taken port gave %d %r" % (run.returncode, run.stdout))
        return run.stdout


def main():
    failures = []
    output = b""
    for check in (sample_site, own_folder, taken_port):
        before = len(failures)
        out = check(failures)
        if len(failures) > before:
            output += out
    if failures:
        sys.stderr.write(output.decode("latin-1"))
        for f in failures:
            print("FAILED: " + f)
        sys.exit(1)
    print("passed")


if __name__ == "__main__":
    main()
