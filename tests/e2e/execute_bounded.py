#!/usr/bin/env python3
"""EXECUTE under the session's time-out: a program that replaces zepserver
is ended with all of its children at the time-out, also when it ignores
signals, and nothing of it (nor of its watcher) is left afterwards; a
program that ends by itself ends the response at once and leaves nothing
either.

Arguments: zepserver zeporb.
"""
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_case  # noqa: E402

TIMEOUT = 5
# The response must have ended by then: the time-out and a second, and some
# room for a loaded machine; without the bound it would end after 35 s at
# the earliest, or never.
ENDED_WITHIN = TIMEOUT + 3
GIVE_UP = 20
LIBRARY = b"<%\nPROCEDURE USEREXIT\nRETURN\n%>\n"
# The scripts lie in the data directory, where the page runs.
SCRIPTS = {
    # A shell that waits for its child.
    "sleeper.sh": b"sleep 1000\n",
    # One that ignores the signals that could end it, with a child that does too.
    "deaf.sh": b"trap '' ALRM TERM HUP INT\n(trap '' ALRM TERM HUP INT; sleep 1000) &\nsleep 1000\nwait\n",
    # One that ends by itself.
    "quick.sh": b"echo from the program\n",
}


def page_for(script):
    return b'before\n<% EXECUTE ("/bin/sh ' + script.encode() + b'") %>\nnot reached\n'


def processes_of(group):
    """The processes left in a process group, as ps lists them."""
    run = subprocess.run(["ps", "-e", "-o", "pgid=,pid=,stat=,args="], stdout=subprocess.PIPE, check=True)
    lines = run.stdout.decode("latin-1").splitlines()
    return "\n".join(l for l in lines if l.split()[0] == str(group))


def copies_of(program):
    """Processes running the given program (zepserver or a watcher it left)."""
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            if os.readlink("/proc/%s/exe" % pid) == program:
                found.append(pid)
        except OSError:
            pass
    return found


def marked(marker):
    """The processes whose environment holds the marker: what the runs started."""
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or int(pid) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % pid, "rb") as f:
                if marker in f.read().split(b"\0"):
                    found.append(int(pid))
        except OSError:
            pass
    return found


def end_leftovers(marker):
    """Ends what a failed run left behind."""
    for pid in marked(marker):
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass


def read_response(script, process, ended, marker):
    """Reads a response to its end: its bytes and when it ended."""
    try:
        out, _ = process.communicate(timeout=GIVE_UP)
    except subprocess.TimeoutExpired:
        end_leftovers(marker)
        out, _ = process.communicate()
    ended[script] = (out, time.monotonic())


def main():
    zepserver, zeporb = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    failures = []
    with tempfile.TemporaryDirectory(prefix="zepexec") as root:
        files = {"library.prg": LIBRARY}
        for script in SCRIPTS:
            files[script[:-3] + ".zep"] = page_for(script)
        cgi, zep, www = run_case.build_site_of(root, files, zepserver, zeporb)
        with open(os.path.join(cgi, "zepserver.cfg"), "ab") as f:
            f.write(b"Timeout=%d\r\n" % TIMEOUT)
        for script, text in SCRIPTS.items():
            with open(os.path.join(zep, "data", script), "wb") as f:
                f.write(text)
        program = os.path.join(cgi, "zepserver")
        marker = b"ZEP_EXECUTE_TEST=" + root.encode()
        env = {"PATH": "/usr/bin:/bin", "REQUEST_METHOD": "GET", "QUERY_STRING": "", "REMOTE_ADDR": "127.0.0.1",
               "ZEP_EXECUTE_TEST": root}
        started = {}
        for script in SCRIPTS:
            page = script[:-3] + ".zep"
            env_page = dict(env, PATH_INFO="/" + page, PATH_TRANSLATED=os.path.join(www, page))
            started[script] = (time.monotonic(), subprocess.Popen(
                [program], env=env_page, cwd=root, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                stderr=subprocess.PIPE))
        ended = {}
        readers = [threading.Thread(target=read_response, args=(script, process, ended, marker))
                   for script, (_, process) in started.items()]
        for reader in readers:
            reader.start()
        for reader in readers:
            reader.join()
        for script, (start, process) in started.items():
            out, end = ended[script]
            took = end - start
            body = out.partition(b"\r\n\r\n")[2]
            # A program that ends by itself ends the response well before the time-out.
            limit = TIMEOUT - 1 if script == "quick.sh" else ENDED_WITHIN
            print("%s: the response ended after %.2f s" % (script, took))
            if took > limit:
                failures.append("%s: the response ended after %.2f s" % (script, took))
            want = b"before\n" + (b"from the program\n" if script == "quick.sh" else b"")
            if body != want:
                failures.append("%s: the response was %r" % (script, out[:300]))
            left = run_case.gone(lambda: processes_of(process.pid))
            if left:
                failures.append("%s: left in its process group:\n%s" % (script, left))
        left = run_case.gone(lambda: copies_of(program))
        if left:
            failures.append("zepserver or a watcher still runs: %s" % left)
        if failures:
            end_leftovers(marker)
    for f in failures:
        print("FAILED: " + f)
    if failures:
        sys.exit(1)


if __name__ == "__main__":
    main()
