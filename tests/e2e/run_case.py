#!/usr/bin/env python3
"""Runs one end-to-end case: a page served by the real zepserver under a CGI
environment, compiled through the page cache by the real zeporb, and its
response compared byte for byte with the case's expected response.

A case is a directory:
  *.zep, *.prg      pages and programs, copied into the document root
  library.prg       (optional) compiled into zepserver.orb beside zepserver
  library.orb       (optional) a library module used as it stands, one that an
                    earlier build of zeporb wrote (its source beside it is
                    library.source, never compiled)
  request           (optional) the page to request, default: the only .zep
  method            (optional) GET (default) or POST
  query             (optional) QUERY_STRING
  post              (optional) the POST body
  config            (optional) lines added to zepserver.cfg
  libraries         (optional) libraries the suite builds (extensions, drivers),
                    laid beside zepserver: one a line, the library's file name
                    and optionally the name its copy gets; the libraries are
                    found in the directory ZEP_TEST_LIBRARIES names
  env               (optional) KEY=VALUE lines added to the environment
  expected          the exact response
  status            (optional) the exit status, default 0
  log               (optional) the texts the log must hold, one a line, in order
  files/            (optional) files the run must leave in the data directory
                    (ROOT/zep/data), each with exactly the content given here
  then/             (optional) a second request against the same site, made after
                    the first: its pages replace or add pages in the document root,
                    each given a modification time ten seconds after the one it
                    replaces (or after the first request) so the change is seen at
                    once; request, method, query, post and env default to the
                    case's; expected, status and log are its own, the log holding
                    the lines that this request adds
  site              (optional) a site directory, relative to the repository,
                    served in place of the case's own pages: its library.prg
                    and the pages in its www/
  http_status       (optional) the HTTP status of the web server's own answer,
                    where zepserver does not run: only the status is compared
                    (otherwise the status is the one of the expected header's
                    "Status:" line, 200 without one, and the body is compared)
  http_status.lighttpd, http_status.apache
                    (optional) the same for one server, where it answers
                    otherwise than the other
  not_served        (optional) the case does not run through the web servers;
                    the file says why
  odbc              (optional) the ODBC sources the case runs on, once each,
                    with zepodbcweld.so beside zepserver (odbc_case.py); then
                    expected.SOURCE and log.SOURCE stand for expected and log
                    where the run on one source differs, and rows_query and
                    rows check the source's database after the requests

Run as run_case.py CASE ZEPSERVER ZEPORB [lighttpd|apache]: with a server name
the requests go through that web server (web_servers.py) with curl, and the
body of the response, its HTTP status and the log are compared; the header
lines are the server's to send.

Dates and times in error blocks and log lines are masked on both sides; the
temporary site directory reads ROOT in the actual response and log.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import odbc_case
import web_servers

MASKS = [
    (re.compile(rb"interrupted \[[^\]]*\]"), b"interrupted [DATE, TIME]"),
]
LOG_LINE = re.compile(rb"^\[\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\.\d{3}\] : (.*)$")


def read(path, default=None):
    if not os.path.exists(path):
        return default
    with open(path, "rb") as f:
        return f.read()


def mask(data):
    for pattern, replacement in MASKS:
        data = pattern.sub(replacement, data)
    return data


def copy_libraries(case, cgi):
    """The suite's libraries that the case names, beside zepserver."""
    lines = (read(os.path.join(case, "libraries"), b"") or b"").decode().split("\n")
    wanted = [line.split() for line in lines if line.strip()]
    if not wanted:
        return
    built = os.environ.get("ZEP_TEST_LIBRARIES")
    if not built:
        sys.stderr.write("the case names libraries, but ZEP_TEST_LIBRARIES is not set\n")
        sys.exit(1)
    for words in wanted:
        shutil.copy(os.path.join(built, words[0]), os.path.join(cgi, words[-1]))


def build_site(root, case, zepserver, zeporb, more_config=b""):
    cgi = os.path.join(root, "cgi-bin")
    zep = os.path.join(root, "zep")
    www = os.path.join(root, "www")
    for d in (cgi, os.path.join(zep, "bin"), os.path.join(zep, "cache"),
              os.path.join(zep, "log"), os.path.join(zep, "data"), www):
        os.makedirs(d, exist_ok=True)
    shutil.copy(zepserver, os.path.join(cgi, "zepserver"))
    copy_libraries(case, cgi)
    os.symlink(zeporb, os.path.join(zep, "bin", "zeporb"))
    config = b"ZEPDir=" + zep.encode() + b"\r\nLog=On\r\n" + read(os.path.join(case, "config"), b"") + more_config
    with open(os.path.join(cgi, "zepserver.cfg"), "wb") as f:
        f.write(config)
    pages = case
    site = (read(os.path.join(case, "site"), b"") or b"").decode().strip()
    if site:
        case = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", site)
        pages = os.path.join(case, "www")
    for name in os.listdir(pages):
        if name.lower().endswith((".zep", ".prg")) and name != "library.prg":
            shutil.copy(os.path.join(pages, name), os.path.join(www, name))
    library = os.path.join(case, "library.prg")
    if os.path.exists(library):
        work = os.path.join(root, "library")
        os.makedirs(work)
        shutil.copy(library, os.path.join(work, "library.prg"))
        listing = os.path.join(work, "library.out")
        subprocess.run([zeporb, os.path.join(work, "library.prg"), "-o" + work, listing],
                       stdin=subprocess.DEVNULL, check=False)
        module = os.path.join(work, "library.orbsp")
        if not os.path.exists(module):
            sys.stderr.write("library did not compile:\n" + read(listing, b"").decode("latin-1"))
            sys.exit(1)
        shutil.copy(module, os.path.join(cgi, "zepserver.orb"))
    prebuilt = os.path.join(case, "library.orb")
    if os.path.exists(prebuilt):
        shutil.copy(prebuilt, os.path.join(cgi, "zepserver.orb"))
    return cgi, zep, www


def build_site_of(root, files, zepserver, zeporb):
    """A site under `root` whose case is the given files (name -> bytes)."""
    case = os.path.join(root, "case")
    os.makedirs(case)
    for name, data in files.items():
        with open(os.path.join(case, name), "wb") as f:
            f.write(data)
    return build_site(os.path.join(root, "site"), case, zepserver, zeporb)


HEADER = b"Content-Type: text/html; charset=UTF-8"


def response_body(response):
    """The body of a response whose header is the page's own."""
    header, _, body = response.partition(b"\r\n\r\n")
    if header.split(b"\r\n")[-1] != HEADER or header.count(b"\r\n") > 1:
        raise AssertionError("unexpected header %r" % header)
    return body


def run_request(root, cgi, www, page, method="GET", query="", body=b"", env_lines=(), wrapper=(),
                preexec_fn=None, pass_fds=()):
    """Serves `page` of the site once under a CGI environment; the finished process.
    `wrapper` is a command that runs zepserver (faketime, say), `preexec_fn` a
    function run in the child before zepserver starts (limits, signals),
    `pass_fds` descriptors zepserver inherits as a web server may hand them."""
    env = {
        "PATH": "/usr/bin:/bin",
        "REQUEST_METHOD": method,
        "QUERY_STRING": query,
        "PATH_INFO": "/" + page,
        "PATH_TRANSLATED": os.path.join(www, page),
        "REMOTE_ADDR": "127.0.0.1",
    }
    if method == "POST":
        env["CONTENT_LENGTH"] = str(len(body))
    for line in env_lines:
        if "=" in line:
            k, v = line.split("=", 1)
            env[k] = v
    return subprocess.run(list(wrapper) + [os.path.join(cgi, "zepserver")], input=body, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=root, timeout=60,
                          preexec_fn=preexec_fn, pass_fds=pass_fds)


def case_text(step, case, name, default):
    """A request setting of a step: its own file, else the case's."""
    value = read(os.path.join(step, name))
    if value is None:
        value = read(os.path.join(case, name), default)
    return value


def request(step, case, root, cgi, www, web, more_env=()):
    page = (case_text(step, case, "request", b"") or b"").decode().strip()
    if not page:
        pages = [n for n in os.listdir(case) if n.lower().endswith(".zep")]
        page = pages[0]
    method = (case_text(step, case, "method", b"GET") or b"GET").decode().strip()
    body = case_text(step, case, "post", b"")
    query = (case_text(step, case, "query", b"") or b"").decode().strip()
    env_lines = (case_text(step, case, "env", b"") or b"").decode().splitlines() + list(more_env)
    if web:
        return web.run(page, method, query, body)
    return run_request(root, cgi, www, page, method, query, body, env_lines)


def log_texts(root, zep):
    log = read(os.path.join(zep, "log", "zepserver.log"), b"")
    texts = []
    for line in log.split(b"\r\n"):
        m = LOG_LINE.match(line)
        if m:
            texts.append(m.group(1).replace(root.encode(), b"ROOT"))
    return texts


def expectation(step, name, source):
    """A step's file of what it expects, the one for the ODBC source first."""
    path = odbc_case.variant_file(step, name, source) if source else os.path.join(step, name)
    return read(path) if path else None


def check(step, run, root, zep, log_start, web, source=None):
    """The differences of one request's outcome from what its step expects."""
    actual = run.stdout.replace(root.encode(), b"ROOT")
    failures = []
    want_status = int((read(os.path.join(step, "status"), b"0") or b"0").decode().strip() or 0)
    expected = expectation(step, "expected", source)
    want_log = expectation(step, "log", source)
    if web:
        want_status, expected, want_log = web.expectations(step, actual, expected, want_log)
    if run.returncode != want_status:
        failures.append("status %d, expected %d" % (run.returncode, want_status))
    if expected is None:
        failures.append("the case has no expected response")
    elif mask(actual) != mask(expected):
        failures.append("response differs")
        sys.stderr.write("--- expected\n%r\n--- actual\n%r\n" % (mask(expected), mask(actual)))
    if want_log is not None:
        texts = log_texts(root, zep)[log_start:]
        wanted = [l for l in want_log.splitlines() if l]
        if texts != wanted:
            failures.append("log lines differ")
            sys.stderr.write("--- expected log\n%r\n--- actual log\n%r\n" % (wanted, texts))
    files = os.path.join(step, "files")
    for name in sorted(os.listdir(files)) if os.path.isdir(files) else []:
        left = read(os.path.join(zep, "data", name))
        if left is None or left.replace(root.encode(), b"ROOT") != read(os.path.join(files, name)):
            failures.append("file %s differs" % name)
            sys.stderr.write("--- file %s\n%r\n" % (name, left))
    if run.stderr:
        sys.stderr.write("--- standard error\n" + run.stderr.decode("latin-1"))
    return failures


def gone(what, seconds=3.0):
    """Waits until what() is empty; its last value."""
    deadline = time.monotonic() + seconds
    while True:
        left = what()
        if not left or time.monotonic() > deadline:
            return left
        time.sleep(0.05)


def report(failures, passed="passed"):
    """Ends a check script: its failures, or the line that it passed."""
    if failures:
        print("FAILED:\n" + "\n".join(failures))
        sys.exit(1)
    print(passed)


def change_pages(step, www):
    """The second request's pages, each clearly newer than what it replaces."""
    later = time.time() + 10
    for name in os.listdir(step):
        if name.lower().endswith((".zep", ".prg")):
            target = os.path.join(www, name)
            stamp = os.stat(target).st_mtime + 10 if os.path.exists(target) else later
            shutil.copy(os.path.join(step, name), target)
            os.utime(target, (stamp, stamp))


def run_on(case, zepserver, zeporb, server, source):
    """Serves the case in a site of its own (on one ODBC source); its failures."""
    with tempfile.TemporaryDirectory(prefix="zepcase") as root:
        odbc = odbc_case.OdbcSite(root, source, zepserver) if source else None
        try:
            cgi, zep, www = build_site(root, case, zepserver, zeporb, odbc.config() if odbc else b"")
            more_env = []
            if odbc:
                odbc.install(cgi)
                more_env = ["%s=%s" % item for item in sorted(odbc.env.items())]
            env_lines = (read(os.path.join(case, "env"), b"") or b"").decode().splitlines() + more_env
            extra = dict(line.split("=", 1) for line in env_lines if "=" in line)
            with web_servers.serving(server, root, extra) as web:
                failures = check(case, request(case, case, root, cgi, www, web, more_env), root, zep, 0, web,
                                 source)
                then = os.path.join(case, "then")
                if os.path.isdir(then):
                    log_start = len(log_texts(root, zep))
                    change_pages(then, www)
                    failures += ["second request: " + f
                                 for f in check(then, request(then, case, root, cgi, www, web, more_env), root,
                                                zep, log_start, web, source)]
            if odbc:
                failures += odbc.check_rows(case)
            return failures
        finally:
            if odbc:
                odbc.close()


def main():
    case, zepserver, zeporb = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    server = sys.argv[4] if len(sys.argv) > 4 else None
    web_servers.exit_when_not_served(case, server)
    failures = []
    for source in odbc_case.case_sources(case):
        failures += [(source + ": " if source else "") + f for f in run_on(case, zepserver, zeporb, server, source)]
    if failures:
        print("FAILED: " + "; ".join(failures))
        sys.exit(1)
    print("passed")


if __name__ == "__main__":
    main()
