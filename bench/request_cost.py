"""What one request costs, side by side in one run: the small page served by
zepserver from its cache; the same page stale (its source touched before every
request, so zepserver compiles it through zeporb, then runs it); the page by
php-cgi; and a C program that prints a fixed response, the cost of starting a
process. The contenders take turns request by request, so a change in the
machine's load touches them alike: first run directly under a CGI
environment, then through lighttpd one request at a time, last through
lighttpd under load with wrk. Last, what each request does, counted: page
faults and instructions, which a loaded machine does not move.

usage: request_cost.py BUILD_DIR   (BENCH_ROUNDS, BENCH_SECONDS, BENCH_CONNECTIONS)"""
import http.client
import os
import re
import shutil
import statistics
import subprocess
import tempfile
import time

import bench_site as bs

ROUNDS = int(os.environ.get("BENCH_ROUNDS", "300"))
SECONDS = int(os.environ.get("BENCH_SECONDS", "5"))
CONNECTIONS = int(os.environ.get("BENCH_CONNECTIONS", "4"))
FAULT_RUNS = 15
MARK = b"Line"  # every response holds it

C, CACHED, PHP, STALE = range(4)
LABELS = ["C program", "zepserver, cached page", "php-cgi", "zepserver, stale page"]
# What each ratio sets side by side: (label, contender, the one it is measured against).
RATIOS = [("cached page / C program", CACHED, C), ("php-cgi / C program", PHP, C),
          ("stale page / cached page", STALE, CACHED)]


class Contenders:
    """The four contenders in one document root: their pages, their direct
    command lines and the toucher that keeps the stale page stale."""

    def __init__(self, site, build):
        self.site = site
        with open(site.add_page("hello.zep"), "rb") as f:
            site.add_page("stale.zep", f.read())
        php = site.add_page("hello.php")
        fixed = os.path.join(site.www, "fixed.cgi")
        shutil.copy(os.path.join(build, "bench", "fixed_response"), fixed)
        self.pages = ["fixed.cgi", "hello.zep", "hello.php", "stale.zep"]
        self.commands = [
            ([fixed], bs.cgi_env({"SCRIPT_FILENAME": fixed, "SCRIPT_NAME": "/fixed.cgi"})),
            ([site.zepserver], site.zep_env("hello.zep")),
            ([shutil.which("php-cgi")], bs.cgi_env({"SCRIPT_FILENAME": php, "SCRIPT_NAME": "/hello.php"})),
            ([site.zepserver], site.zep_env("stale.zep")),
        ]
        self.touch = bs.Toucher(os.path.join(site.www, "stale.zep"))

    def check_stale(self):
        if bs.module_stamp(self.site, "stale.zep") != self.touch.stamp:
            raise RuntimeError("stale.zep was not compiled again after its source changed")


def counted(c):
    """What each contender does per request, counted rather than timed: the
    page faults (the median of a few runs) and the user-space instructions
    of one run under callgrind. Both repeat on a loaded machine, where the
    times move, and back the ratios of the times."""
    rows = []
    counts = []
    for i in range(4):
        argv, env = c.commands[i]
        faults = []
        for _ in range(FAULT_RUNS):
            if i == STALE:
                c.touch()
            faults.append(bs.faults_of(argv, env, c.site.root))
        if i == STALE:
            c.touch()
        counts.append((statistics.median(faults), bs.instructions_of(argv, env, c.site.root)))
    c.check_stale()
    for i, (faults, instructions) in enumerate(counts):
        rows.append([LABELS[i], "%d" % faults, "-" if instructions is None else "{:,}".format(instructions)])
    bs.print_table("Counted per request (page faults: median of %d runs; instructions: callgrind, user space)"
                   % FAULT_RUNS, ["program", "page faults", "instructions"], rows)
    ratios = []
    for label, a, b in RATIOS:
        fa, ia = counts[a]
        fb, ib = counts[b]
        ratios.append([label, bs.ratio(fa, fb), "-" if ia is None or ib is None else bs.ratio(ia, ib)])
    bs.print_table("Counted, side by side", ["", "page faults", "instructions"], ratios)


def direct(c):
    def measure(i):
        argv, env = c.commands[i]

        def once():
            if i == STALE:
                c.touch()
            wall, cpu, out = bs.run_once(argv, env, c.site.root)
            if MARK not in out:
                raise RuntimeError("%s wrote no page: %r" % (LABELS[i], out[:300]))
            return wall, cpu

        return once

    samples = bs.interleaved(ROUNDS, [measure(i) for i in range(4)])
    c.check_stale()
    walls = [statistics.median(w for w, _ in s) for s in samples]
    cpus = [statistics.median(u for _, u in s) for s in samples]
    return walls, cpus


class Client:
    """One kept-alive connection to the server; a request it closes is made again
    on a new connection."""

    def __init__(self, port):
        self.port = port
        self.conn = None

    def get(self, page):
        for attempt in range(2):
            if self.conn is None:
                self.conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)
            start = time.perf_counter()
            try:
                self.conn.request("GET", "/" + page)
                response = self.conn.getresponse()
                body = response.read()
            except (http.client.HTTPException, ConnectionError):
                self.conn.close()
                self.conn = None
                if attempt == 1:
                    raise
                continue
            seconds = time.perf_counter() - start
            if response.status != 200 or MARK not in body:
                raise RuntimeError("%s: status %d, %r" % (page, response.status, body[:300]))
            if response.getheader("Connection", "").lower() == "close":
                self.conn.close()
                self.conn = None
            return seconds
        raise RuntimeError("unreachable")

    def close(self):
        if self.conn is not None:
            self.conn.close()


def through_lighttpd(c, server):
    client = Client(server.port)

    def measure(i):
        def once():
            if i == STALE:
                c.touch()
            return client.get(c.pages[i])

        return once

    try:
        samples = bs.interleaved(ROUNDS, [measure(i) for i in range(4)])
    finally:
        client.close()
    c.check_stale()
    return [statistics.median(s) for s in samples]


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


def under_load(c, server):
    results = [wrk(server.url(c.pages[i])) for i in (C, CACHED, PHP)]
    c_rate = results[0][0]
    rows = [[LABELS[i], "%.0f/s" % rate, bs.ms(latency), bs.ms(1.0 / rate), bs.ratio(c_rate, rate)]
            for i, (rate, latency) in zip((C, CACHED, PHP), results)]
    bs.print_table("Through lighttpd under load with wrk (%d s each, %d connections, 127.0.0.1)"
                   % (SECONDS, CONNECTIONS),
                   ["program", "requests", "mean latency", "time per request", "vs C"], rows)


def main():
    build = bs.build_dir()
    print(bs.load_note())
    with tempfile.TemporaryDirectory(prefix="zepbench") as root:
        site = bs.Site(os.path.join(root, "site"), build)
        c = Contenders(site, build)
        walls, cpus = direct(c)
        work = os.path.join(root, "lighttpd")
        os.makedirs(work)
        with bs.Lighttpd(site, work, shutil.which("php-cgi")) as server:
            latencies = through_lighttpd(c, server)
            after = bs.load_note()
            bs.print_table("One request, the contenders in turns (median of %d rounds)" % ROUNDS,
                           ["program", "direct: wall", "direct: CPU", "through lighttpd"],
                           [[LABELS[i], bs.ms(walls[i]), bs.ms(cpus[i]), bs.ms(latencies[i])] for i in range(4)])
            bs.print_table("Side by side",
                           ["", "direct: wall", "direct: CPU", "through lighttpd"],
                           [[label, bs.ratio(walls[a], walls[b]), bs.ratio(cpus[a], cpus[b]),
                             bs.ratio(latencies[a], latencies[b])] for label, a, b in RATIOS])
            print("\nafter the turns: " + after)
            under_load(c, server)
        counted(c)


if __name__ == "__main__":
    main()
