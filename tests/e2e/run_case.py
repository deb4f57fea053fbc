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
  input/            (optional) files copied into the data directory before the
                    first request, byte for byte, subdirectories too
  prepare.py        (optional) run with /usr/bin/python3 before the first request,
                    once input/ is copied: it writes the case's input files (tables
                    through python3-dbf, say) into the data directory, which is its
                    working directory and argv[1]; argv[2] is the case directory.
                    It must exit 0
  oracle.py         (optional) run the same way after the request (after all of
                    them, for together/): the case passes only when it exits 0, and
                    what it printed is shown when it does not. It judges what the
                    run left in the data directory where bytes cannot be compared
                    (a DBF header carries the day it was written): read the tables
                    with python3-dbfread, as table_files.py helps to
  alongside.py      (optional) run with /usr/bin/python3 in the data directory (its
                    working directory and argv[1]) while the requests run, as
                    another process using the same files would: it must write a
                    line to its standard output once it is ready (holding its
                    locks, say), and the requests start only then (one that is
                    not ready within 60 seconds is killed); after them it is
                    ended (SIGTERM), before oracle.py runs
  together/         (optional) requests started at the same moment, in place of
                    the one request: each directory in it is one request, with its
                    own request, method, query, post and env (each defaulting to
                    the case's), expected and status; a file `copies` in it starts
                    that request so many times, "{copy}" in its query and post
                    becoming 1, 2, ... in each copy. Every response is compared
                    with its own expected response; the log is not compared, since
                    the requests' lines interleave. files/ and oracle.py are the
                    case's, checked once every request has ended
  then/             (optional) a second request against the same site, made after
                    the first: its pages replace or add pages in the document root,
                    each given a modification time ten seconds after the one it
                    replaces (or after the first request) so the change is seen at
                    once; request, method, query, post and env default to the
                    case's; expected, status, log, files/ and oracle.py are its
                    own, the log holding the lines that this request adds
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
  engines           (optional) the table engines the case runs on, once each:
                    dbf (the built-in engine, as the pages stand) and driver
                    (the test driver tests/libraries/table_driver.cpp beside
                    zepserver, and every page opening its tables through it:
                    the page starts by defining the database type TABLES for
                    the driver and setting it). The same expected response,
                    files/ and oracle.py hold for both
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

zepserver runs in an environment of its own; of the runner's, only the
sanitizer build's options (ASAN_OPTIONS, UBSAN_OPTIONS, LSAN_OPTIONS) reach
it, and ZEP_SANITIZER_PRELOAD becomes its LD_PRELOAD (libraries that must
stay loaded until the leak check at its end).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import odbc_case
import web_servers

MASKS = [
    (re.compile(rb"interrupted \[[^\]]*\]"), b"interrupted [DATE, TIME]"),
]
LOG_LINE = re.compile(rb"^\[\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\.\d{3}\] : (.*)$")
HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"
# A request that has not ended by then has failed.
REQUEST_SECONDS = 60
SANITIZER_OPTIONS = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")


def read(path, default=None):
    if not os.path.exists(path):
        return default
    with open(path, "rb") as f:
        return f.read()


def mask(data):
    for pattern, replacement in MASKS:
        data = pattern.sub(replacement, data)
    return data


# What the driver engine puts before every page: the page's tables open
# through the test driver. It adds no output and no line.
DRIVER_ENGINE = b'<% DEFINE DBTYPE TABLES DRIVER table_driver %><% SET DBTYPE TO TABLES %>'
DRIVER_LIBRARY = "table_driver.so"


def case_engines(case):
    """The table engines a case runs on: [None] for a case that names none."""
    names = read(os.path.join(case, "engines"))
    if names is None:
        return [None]
    wanted = names.decode().split()
    for name in wanted:
        if name not in ("dbf", "driver"):
            raise ValueError("%s: unknown table engine %r" % (case, name))
    return wanted


def copy_page(source, target, engine):
    """A page or program of the case into the document root, as the engine
    runs it."""
    with open(source, "rb") as f:
        data = f.read()
    if engine == "driver" and source.lower().endswith(".zep"):
        data = DRIVER_ENGINE + data
    with open(target, "wb") as f:
        f.write(data)


def copy_libraries(case, cgi, engine=None):
    """The suite's libraries that the case names, beside zepserver."""
    lines = (read(os.path.join(case, "libraries"), b"") or b"").decode().split("\n")
    wanted = [line.split() for line in lines if line.strip()]
    if engine == "driver":
        wanted.append([DRIVER_LIBRARY])
    if not wanted:
        return
    built = os.environ.get("ZEP_TEST_LIBRARIES")
    if not built:
        sys.stderr.write("the case names libraries, but ZEP_TEST_LIBRARIES is not set\n")
        sys.exit(1)
    for words in wanted:
        shutil.copy(os.path.join(built, words[0]), os.path.join(cgi, words[-1]))


def build_site(root, case, zepserver, zeporb, more_config=b"", engine=None):
    cgi = os.path.join(root, "cgi-bin")
    zep = os.path.join(root, "zep")
    www = os.path.join(root, "www")
    for d in (cgi, os.path.join(zep, "bin"), os.path.join(zep, "cache"),
              os.path.join(zep, "log"), os.path.join(zep, "data"), www):
        os.makedirs(d, exist_ok=True)
    shutil.copy(zepserver, os.path.join(cgi, "zepserver"))
    copy_libraries(case, cgi, engine)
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
            copy_page(os.path.join(pages, name), os.path.join(www, name), engine)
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
    prepare_data(case, os.path.join(zep, "data"))
    return cgi, zep, www


def case_script(case, name, data):
    """Runs the case's script `name` in the data directory, if it has one:
    None when it has none or it exited 0, else what it printed."""
    script = os.path.abspath(os.path.join(case, name))
    if not os.path.exists(script):
        return None
    env = dict(os.environ, PYTHONPATH=HERE, PYTHONDONTWRITEBYTECODE="1")
    run = subprocess.run([PYTHON, script, data, os.path.abspath(case)], cwd=data, env=env,
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         timeout=REQUEST_SECONDS)
    if run.returncode == 0:
        return None
    return run.stdout.decode("latin-1") or "exit status %d" % run.returncode


class Alongside:
    """The case's alongside.py, running from its first line of output to the
    end of the with-block; nothing when the case has none."""

    def __init__(self, case, data):
        self.script = os.path.abspath(os.path.join(case, "alongside.py"))
        self.case, self.data, self.process = case, data, None

    def __enter__(self):
        if not os.path.exists(self.script):
            return self
        env = dict(os.environ, PYTHONPATH=HERE, PYTHONDONTWRITEBYTECODE="1")
        self.process = subprocess.Popen([PYTHON, self.script, self.data, os.path.abspath(self.case)], cwd=self.data,
                                        env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
        ready = threading.Timer(REQUEST_SECONDS, self.process.kill)
        ready.start()
        line = self.process.stdout.readline()
        ready.cancel()
        if not line:
            self.process.wait()
            raise RuntimeError("alongside.py ended before it was ready")
        return self

    def __exit__(self, *exc):
        if self.process is not None:
            web_servers.end_process(self.process)


def prepare_data(case, data):
    """The case's input files in the data directory, before any request."""
    inputs = os.path.join(case, "input")
    if os.path.isdir(inputs):
        shutil.copytree(inputs, data, dirs_exist_ok=True)
    failed = case_script(case, "prepare.py", data)
    if failed is not None:
        raise RuntimeError("prepare.py failed:\n" + failed)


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
    # A sanitizer build's options reach the programs it runs: how a finding
    # ends them and which leaks of other libraries are not theirs.
    for name in SANITIZER_OPTIONS:
        if name in os.environ:
            env[name] = os.environ[name]
    if "ZEP_SANITIZER_PRELOAD" in os.environ:
        env["LD_PRELOAD"] = os.environ["ZEP_SANITIZER_PRELOAD"]
    for line in env_lines:
        if "=" in line:
            k, v = line.split("=", 1)
            env[k] = v
    return subprocess.run(list(wrapper) + [os.path.join(cgi, "zepserver")], input=body, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=root, timeout=REQUEST_SECONDS,
                          preexec_fn=preexec_fn, pass_fds=pass_fds)


def case_text(step, case, name, default):
    """A request setting of a step: its own file, else the case's."""
    value = read(os.path.join(step, name))
    if value is None:
        value = read(os.path.join(case, name), default)
    return value


def request(step, case, root, cgi, www, web, more_env=(), copy=None):
    """Serves the step's request; `copy`, for a copy of a request started
    together with others, replaces "{copy}" in its query and post."""
    page = (case_text(step, case, "request", b"") or b"").decode().strip()
    if not page:
        pages = [n for n in os.listdir(case) if n.lower().endswith(".zep")]
        page = pages[0]
    method = (case_text(step, case, "method", b"GET") or b"GET").decode().strip()
    body = case_text(step, case, "post", b"")
    query = (case_text(step, case, "query", b"") or b"").decode().strip()
    if copy is not None:
        body = body.replace(b"{copy}", str(copy).encode())
        query = query.replace("{copy}", str(copy))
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
    """The differences of one request's outcome from what its step expects:
    its response and log, then the files it left."""
    return check_response(step, run, root, zep, log_start, web, source) + check_data(step, root, zep)


def check_response(step, run, root, zep, log_start, web, source=None):
    """The differences of one response (and, unless log_start is None, the
    log lines of its request) from what its step expects."""
    actual = run.stdout.replace(root.encode(), b"ROOT")
    failures = []
    want_status = int((read(os.path.join(step, "status"), b"0") or b"0").decode().strip() or 0)
    expected = expectation(step, "expected", source)
    want_log = expectation(step, "log", source) if log_start is not None else None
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
    if run.stderr:
        sys.stderr.write("--- standard error\n" + run.stderr.decode("latin-1"))
    return failures


def check_data(step, root, zep):
    """The differences of the data directory from the step's files/, and
    the verdict of its oracle.py."""
    failures = []
    files = os.path.join(step, "files")
    for name in sorted(os.listdir(files)) if os.path.isdir(files) else []:
        left = read(os.path.join(zep, "data", name))
        if left is None or left.replace(root.encode(), b"ROOT") != read(os.path.join(files, name)):
            failures.append("file %s differs" % name)
            sys.stderr.write("--- file %s\n%r\n" % (name, left))
    verdict = case_script(step, "oracle.py", os.path.join(zep, "data"))
    if verdict is not None:
        failures.append("oracle.py failed")
        sys.stderr.write("--- oracle.py\n" + verdict)
    return failures


def together(case):
    """The requests a case starts at the same moment: (step, copy) pairs."""
    steps = os.path.join(case, "together")
    if not os.path.isdir(steps):
        return []
    jobs = []
    for name in sorted(os.listdir(steps)):
        step = os.path.join(steps, name)
        if os.path.isdir(step):
            copies = int((read(os.path.join(step, "copies"), b"1") or b"1").decode().strip() or 1)
            jobs += [(step, n) for n in range(1, copies + 1)]
    return jobs


def run_together(jobs, case, root, cgi, www, zep, web, more_env, source):
    """Starts every request of `jobs` at once and compares each response with
    its step's. The failures."""
    start = threading.Barrier(len(jobs))
    runs = [None] * len(jobs)

    def serve(i):
        step, copy = jobs[i]
        try:
            start.wait()
            runs[i] = request(step, case, root, cgi, www, web, more_env, copy)
        except Exception as e:  # a request that failed to run is that request's failure
            runs[i] = e

    threads = [threading.Thread(target=serve, args=(i,)) for i in range(len(jobs))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    failures = []
    for (step, copy), run in zip(jobs, runs):
        label = "%s copy %d: " % (os.path.basename(step), copy)
        if isinstance(run, Exception):
            failures.append(label + "%s: %s" % (type(run).__name__, run))
        else:
            failures += [label + f for f in check_response(step, run, root, zep, None, web, source)]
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


def change_pages(step, www, engine=None):
    """The second request's pages, each clearly newer than what it replaces."""
    later = time.time() + 10
    for name in os.listdir(step):
        if name.lower().endswith((".zep", ".prg")):
            target = os.path.join(www, name)
            stamp = os.stat(target).st_mtime + 10 if os.path.exists(target) else later
            copy_page(os.path.join(step, name), target, engine)
            os.utime(target, (stamp, stamp))


def run_on(case, zepserver, zeporb, server, source, engine=None):
    """Serves the case in a site of its own (on one ODBC source, through one
    table engine); its failures."""
    with tempfile.TemporaryDirectory(prefix="zepcase") as root:
        odbc = odbc_case.OdbcSite(root, source, zepserver) if source else None
        try:
            cgi, zep, www = build_site(root, case, zepserver, zeporb, odbc.config() if odbc else b"", engine)
            more_env = []
            if odbc:
                odbc.install(cgi)
                more_env = ["%s=%s" % item for item in sorted(odbc.env.items())]
            env_lines = (read(os.path.join(case, "env"), b"") or b"").decode().splitlines() + more_env
            extra = dict(line.split("=", 1) for line in env_lines if "=" in line)
            with web_servers.serving(server, root, extra) as web:
                jobs = together(case)
                with Alongside(case, os.path.join(zep, "data")):
                    if jobs:
                        failures = run_together(jobs, case, root, cgi, www, zep, web, more_env, source)
                    else:
                        run = request(case, case, root, cgi, www, web, more_env)
                        failures = check_response(case, run, root, zep, 0, web, source)
                failures += check_data(case, root, zep)
                then = os.path.join(case, "then")
                if os.path.isdir(then):
                    log_start = len(log_texts(root, zep))
                    change_pages(then, www, engine)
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
        for engine in case_engines(case):
            label = "".join(name + ": " for name in (source, engine) if name)
            failures += [label + f for f in run_on(case, zepserver, zeporb, server, source, engine)]
    if failures:
        print("FAILED: " + "; ".join(failures))
        sys.exit(1)
    print("passed")


if __name__ == "__main__":
    main()
