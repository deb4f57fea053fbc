"""What one request costs: the small page served by zepserver, the same page
by php-cgi, and a C program that prints a fixed response (the cost of
starting a process); first run directly under a CGI environment, then
through lighttpd under load with wrk.

usage: request_cost.py BUILD_DIR   (BENCH_RUNS, BENCH_SECONDS, BENCH_CONNECTIONS)"""
import os
import re
import shutil
import subprocess
import tempfile

import bench_site as bs

RUNS = int(os.environ.get("BENCH_RUNS", "200"))
SECONDS = int(os.environ.get("BENCH_SECONDS", "5"))
CONNECTIONS = int(os.environ.get("BENCH_CONNECTIONS", "4"))
MARK = b"Line"  # every one of the three responses holds it


def contenders(site, build):
    """(label, page in the document root, argv, CGI environment) of each
    contender; the C program comes first, as the others are measured against it."""
    site.add_page("hello.zep")
    php = site.add_page("hello.php")
    fixed = os.path.join(site.www, "fixed.cgi")
    shutil.copy(os.path.join(build, "bench", "fixed_response"), fixed)
    return [
        ("C program", "fixed.cgi", [fixed],
         bs.cgi_env({"SCRIPT_FILENAME": fixed, "SCRIPT_NAME": "/fixed.cgi"})),
        ("zepserver", "hello.zep", [site.zepserver], site.zep_env("hello.zep")),
        ("php-cgi", "hello.php", [shutil.which("php-cgi")],
         bs.cgi_env({"SCRIPT_FILENAME": php, "SCRIPT_NAME": "/hello.php"})),
    ]


def direct(site, entries):
    timings = []
    for label, _, argv, env in entries:
        _, _, out = bs.run_once(argv, env, site.root)
        if MARK not in out:
            raise RuntimeError("%s wrote no page: %r" % (label, out[:300]))
        timings.append(bs.timed_runs(RUNS, argv, env, site.root))
    first = timings[0]
    rows = [[label, bs.ms(m.wall), bs.ratio(m.wall, first.wall), bs.ms(m.cpu), bs.ratio(m.cpu, first.cpu)]
            for (label, _, _, _), m in zip(entries, timings)]
    bs.print_table("Direct exec under a CGI environment (median of %d runs)" % RUNS,
                   ["program", "wall per request", "vs C", "CPU per request", "vs C"], rows)


def wrk(url):
    """Requests per second and mean latency in seconds from one bounded wrk run."""
    argv = ["wrk", "-t", "2", "-c", str(CONNECTIONS), "-d", "%ds" % SECONDS, "--timeout", "30s", url]
    run = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=True, timeout=SECONDS + 60)
    text = run.stdout.decode()
    for pattern in (r"Non-2xx or 3xx responses: (\d+)", r"Socket errors: (.*)"):
        bad = re.search(pattern, text)
        if bad:
            raise RuntimeError("%s: %s" % (url, bad.group(0)))
    rate = float(re.search(r"Requests/sec:\s+([\d.]+)", text).group(1))
    latency = re.search(r"Latency\s+([\d.]+)(us|ms|s)\b", text)
    scale = {"us": 1e-6, "ms": 1e-3, "s": 1.0}[latency.group(2)]
    return rate, float(latency.group(1)) * scale


def through_lighttpd(site, entries, work):
    results = []
    with bs.Lighttpd(site, work, shutil.which("php-cgi")) as server:
        for label, page, _, _ in entries:
            check = subprocess.run(["curl", "-s", "-f", server.url(page)], stdout=subprocess.PIPE, timeout=30)
            if check.returncode != 0 or MARK not in check.stdout:
                raise RuntimeError("%s through lighttpd: curl %d, %r"
                                   % (label, check.returncode, check.stdout[:300]))
            results.append(wrk(server.url(page)))
    c_rate = results[0][0]
    rows = [[label, "%.0f/s" % rate, bs.ms(latency), bs.ms(1.0 / rate), bs.ratio(c_rate, rate)]
            for (label, _, _, _), (rate, latency) in zip(entries, results)]
    bs.print_table("Through lighttpd with wrk (%d s each, %d connections, 127.0.0.1)" % (SECONDS, CONNECTIONS),
                   ["program", "requests", "mean latency", "time per request", "vs C"], rows)


def main():
    build = bs.build_dir()
    with tempfile.TemporaryDirectory(prefix="zepbench") as root:
        site = bs.Site(os.path.join(root, "site"), build)
        entries = contenders(site, build)
        direct(site, entries)
        work = os.path.join(root, "lighttpd")
        os.makedirs(work)
        through_lighttpd(site, entries, work)


if __name__ == "__main__":
    main()
