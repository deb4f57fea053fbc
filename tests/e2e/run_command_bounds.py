#!/usr/bin/env python3
"""RUN's child process through the real zepserver: it starts with standard
input, output and error alone, even when zepserver inherited another
descriptor; under Timeout 5 a command that would take 40 s ends after about
5 s with the error-95 block, and nothing of its process group is left.

With the third argument "thirty-seconds" it checks the wait of RUN itself
instead (a slow test of its own): under the default time-out the same
command returns after about 30 s, its process group killed, and the page
goes on.

Arguments: zepserver zeporb [thirty-seconds].
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_case  # noqa: E402

TIMEOUT = 5
RUN_WAIT = 30
# Room for a loaded machine after the bound.
SLACK = 3
INHERITED = 251
LIBRARY = b"<%\nPROCEDURE USEREXIT\nRETURN\n%>\n"
# The command writes its process group (the shell's pid) first.
SLOW_COMMAND = b"RUN echo $$ > group.txt; sleep 40; touch late\n"
PAGES = {
    "descriptors.zep": b'<%%\n? FILE("/proc/self/fd/%d")\nRUN ls /proc/self/fd > fds.txt\n? "after"\n%%>\n'
                       % INHERITED,
    "slow.zep": b'<%\n? "before"\n' + SLOW_COMMAND + b'? "after"\n%>\n',
}


def group_members(group):
    """The processes left in a process group, as pgrep lists them."""
    run = subprocess.run(["pgrep", "-g", str(group)], stdout=subprocess.PIPE, check=False)
    return run.stdout.decode().split()


def check_descriptors(site, failures):
    root, cgi, www, data = site
    fd = os.open("/dev/null", os.O_RDONLY)
    os.dup2(fd, INHERITED, inheritable=True)
    os.close(fd)
    try:
        run = run_case.run_request(root, cgi, www, "descriptors.zep", pass_fds=(INHERITED,))
    finally:
        os.close(INHERITED)
    body = run_case.response_body(run.stdout)
    # zepserver itself holds the descriptor, so the test means something.
    if b".T.<br>" not in body or b"after<br>" not in body:
        failures.append("descriptors: the response was %r" % body)
    listing = open(os.path.join(data, "fds.txt")).read().split()
    others = [n for n in listing if n not in ("0", "1", "2")]
    # Besides 0-2 only the lister's own directory handle.
    if str(INHERITED) in listing or len(others) > 1 or not {"0", "1", "2"} <= set(listing):
        failures.append("descriptors: the command had %s" % " ".join(listing))


def check_slow(site, failures, label, low, high, want_error):
    root, cgi, www, data = site
    start = time.monotonic()
    run = run_case.run_request(root, cgi, www, "slow.zep")
    took = time.monotonic() - start
    print("%s: the response ended after %.2f s" % (label, took))
    body = run_case.response_body(run.stdout)
    if took < low or took > high:
        failures.append("%s: the response ended after %.2f s" % (label, took))
    timed_out = b"ERROR R0095: interrupted: Session Timed Out<br>" in body
    if timed_out != want_error or (b"after<br>" in body) == want_error or b"before<br>" not in body:
        failures.append("%s: the response was %r" % (label, body))
    if run.returncode != 0:
        failures.append("%s: exit status %d" % (label, run.returncode))
    group = int(open(os.path.join(data, "group.txt")).read())
    left = run_case.gone(lambda: group_members(group))
    if left:
        failures.append("%s: left in its process group: %s" % (label, " ".join(left)))
    if os.path.exists(os.path.join(data, "late")):
        failures.append("%s: the command went on after RUN" % label)


def main():
    zepserver, zeporb = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    thirty = len(sys.argv) > 3 and sys.argv[3] == "thirty-seconds"
    failures = []
    with tempfile.TemporaryDirectory(prefix="zeprun") as root:
        files = dict(PAGES)
        files["library.prg"] = LIBRARY
        cgi, zep, www = run_case.build_site_of(root, files, zepserver, zeporb)
        site = (os.path.join(root, "site"), cgi, www, os.path.join(zep, "data"))
        if thirty:
            check_slow(site, failures, "RUN's own wait", RUN_WAIT - 0.5, RUN_WAIT + SLACK, False)
        else:
            check_descriptors(site, failures)
            with open(os.path.join(cgi, "zepserver.cfg"), "ab") as f:
                f.write(b"Timeout=%d\r\n" % TIMEOUT)
            check_slow(site, failures, "the session's time", TIMEOUT - 0.5, TIMEOUT + SLACK, True)
    run_case.report(failures)


if __name__ == "__main__":
    main()
