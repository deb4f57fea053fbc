"""A throw-away site for the benchmarks: zepserver with its configuration and
library module, the compiler, the cache, log and data directories and a
document root, plus the timing and table helpers the benchmarks share."""
import os
import random
import resource
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
LIBRARY = b"<%\r\nPROCEDURE USEREXIT\r\nRETURN\r\n%>\r\n"


class Site:
    """The directory layout a web server would hand zepserver:
    root/cgi-bin/zepserver (+ .cfg, .orb), root/zep/{bin,cache,log,data}, root/www."""

    def __init__(self, root, build):
        self.root = root
        self.cgi = os.path.join(root, "cgi-bin")
        self.zep = os.path.join(root, "zep")
        self.www = os.path.join(root, "www")
        for d in (self.cgi, self.www, *(os.path.join(self.zep, s) for s in ("bin", "cache", "log", "data"))):
            os.makedirs(d, exist_ok=True)
        # Both programs are copied in as an installation writes them, like
        # the C program: how the kernel keeps a program's pages in memory
        # depends on how its file was last written or read, so a program
        # run from the build tree would cost more or less from one run of
        # the benchmarks to the next (after a restart, say) with the same bytes.
        self.zepserver = os.path.join(self.cgi, "zepserver")
        shutil.copy(os.path.join(build, "web", "zepserver"), self.zepserver)
        self.zeporb = os.path.join(self.zep, "bin", "zeporb")
        shutil.copy(os.path.join(build, "compiler", "zeporb"), self.zeporb)
        with open(os.path.join(self.cgi, "zepserver.cfg"), "wb") as f:
            f.write(b"ZEPDir=" + self.zep.encode() + b"\r\nLog=Off\r\n")
        self._compile_library()

    def _compile_library(self):
        work = os.path.join(self.root, "library")
        os.makedirs(work)
        source = os.path.join(work, "library.prg")
        with open(source, "wb") as f:
            f.write(LIBRARY)
        subprocess.run([self.zeporb, source, "-o" + work, os.path.join(work, "library.out")],
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
        shutil.copy(os.path.join(work, "library.orbsp"), os.path.join(self.cgi, "zepserver.orb"))

    def add_page(self, name, text=None):
        """Copies bench/<name> (or writes text) into the document root; returns its path."""
        path = os.path.join(self.www, name)
        if text is None:
            shutil.copy(os.path.join(HERE, name), path)
        else:
            with open(path, "wb") as f:
                f.write(text)
        return path

    def zep_env(self, page):
        return cgi_env({"PATH_INFO": "/" + page, "PATH_TRANSLATED": os.path.join(self.www, page)})


def cgi_env(extra):
    env = {
        "PATH": "/usr/bin:/bin",
        "GATEWAY_INTERFACE": "CGI/1.1",
        "SERVER_PROTOCOL": "HTTP/1.1",
        "SERVER_NAME": "127.0.0.1",
        "SERVER_PORT": "80",
        "REQUEST_METHOD": "GET",
        "QUERY_STRING": "",
        "REMOTE_ADDR": "127.0.0.1",
        "REDIRECT_STATUS": "200",
    }
    env.update(extra)
    return env


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def children_faults():
    return resource.getrusage(resource.RUSAGE_CHILDREN).ru_minflt


def faults_of(argv, env=None, cwd=None):
    """The page faults of one run, the children it waited for included. The
    count hardly moves with the machine's load, where times do: on a virtual
    machine most of a process start is the kernel filling pages."""
    before = children_faults()
    run_once(argv, env, cwd)
    return children_faults() - before


def instructions_of(argv, env=None, cwd=None):
    """The user-space instructions of one run and of the programs it starts,
    counted by callgrind; None when valgrind is not installed. As repeatable
    as the program itself, whatever else the machine runs."""
    valgrind = shutil.which("valgrind")
    if valgrind is None:
        return None
    with tempfile.TemporaryDirectory(prefix="zepcount") as work:
        out = os.path.join(work, "run.%p")
        subprocess.run([valgrind, "--tool=callgrind", "--trace-children=yes", "--callgrind-out-file=" + out] + argv,
                       env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        total = 0
        for name in os.listdir(work):
            with open(os.path.join(work, name)) as f:
                for line in f:
                    if line.startswith(("summary:", "totals:")):
                        total += int(line.split()[1])
                        break
        return total


def run_once(argv, env=None, cwd=None):
    """Runs a program to its end; returns (wall seconds, CPU seconds of it and
    the children it waited for, stdout). Fails on a non-zero exit."""
    cpu = children_cpu()
    start = time.perf_counter()
    run = subprocess.run(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    cpu = children_cpu() - cpu
    if run.returncode != 0:
        raise RuntimeError("%s exited with %d: %s" % (argv[0], run.returncode,
                                                       (run.stdout + run.stderr)[-300:].decode("latin-1")))
    return wall, cpu, run.stdout


class Timing:
    """Medians of the wall and CPU times of a number of runs."""

    def __init__(self, walls, cpus):
        self.wall = statistics.median(walls)
        self.cpu = statistics.median(cpus)


class Toucher:
    """Gives a page source a modification time it has not had before, whole
    seconds apart, so its module is out of date at the next request."""

    def __init__(self, path):
        self.path = path
        self.stamp = int(time.time()) + 1000

    def __call__(self):
        self.stamp += 1
        os.utime(self.path, (self.stamp, self.stamp))


def module_stamp(site, page):
    """The modification time (whole seconds) of the page's module in the cache, or None."""
    for folder, _, names in os.walk(os.path.join(site.zep, "cache")):
        if page[:-4] + ".orbsp" in names:
            return int(os.stat(os.path.join(folder, page[:-4] + ".orbsp")).st_mtime)
    return None


def interleaved(rounds, measures):
    """Runs each of `measures` (functions giving the seconds of one request,
    or (wall, CPU) seconds) once per round, in turns, after one warm-up
    round, so a change in the machine's load touches all of them alike.
    The order of the turns is shuffled anew every round (with a fixed seed):
    a long contender (php-cgi) leaves the machine slower for the one that
    comes next, and no contender is always that one. Returns the list of
    samples of each."""
    for m in measures:
        m()
    samples = [[] for _ in measures]
    order = list(range(len(measures)))
    shuffle = random.Random(1).shuffle
    for _ in range(rounds):
        shuffle(order)
        for i in order:
            samples[i].append(measures[i]())
    return samples


def load_note():
    """The machine's load as a line for the report: the 1-minute load average
    against the cores, and whether the figures can be trusted."""
    cores = os.cpu_count() or 1
    one, five, _ = os.getloadavg()
    verdict = "not overloaded" if one < cores / 2 else "OVERLOADED: the figures are not to be trusted"
    return "%d cores, load average %.2f (1 min) %.2f (5 min): %s" % (cores, one, five, verdict)


def timed_runs(runs, argv, env=None, cwd=None, before=None):
    """The timing of `runs` runs, after one warm-up run."""
    run_once(argv, env, cwd)
    walls, cpus = [], []
    for _ in range(runs):
        if before:
            before()
        wall, cpu, _ = run_once(argv, env, cwd)
        walls.append(wall)
        cpus.append(cpu)
    return Timing(walls, cpus)


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.5):
                return
        except OSError:
            time.sleep(0.05)
    raise RuntimeError("nothing listens on 127.0.0.1:%d" % port)


LIGHTTPD_CONFIG = """server.document-root = "%(www)s"
server.bind = "127.0.0.1"
server.port = %(port)d
server.errorlog = "%(dir)s/error.log"
server.pid-file = "%(dir)s/lighttpd.pid"
server.upload-dirs = ("%(dir)s")
server.modules += ("mod_cgi")
server.max-connections = 256
cgi.assign = (".zep" => "%(zepserver)s", ".php" => "%(php_cgi)s", ".cgi" => "")
"""


class Lighttpd:
    """lighttpd in the foreground on a free 127.0.0.1 port, as the current user,
    with its own configuration in `work`; stopped on leaving the with-block."""

    def __init__(self, site, work, php_cgi):
        self.port = free_port()
        self.work = work
        conf = os.path.join(work, "lighttpd.conf")
        with open(conf, "w") as f:
            f.write(LIGHTTPD_CONFIG % {"www": site.www, "port": self.port, "dir": work,
                                       "zepserver": site.zepserver, "php_cgi": php_cgi})
        self.argv = [shutil.which("lighttpd") or "/usr/sbin/lighttpd", "-D", "-f", conf]
        self.process = None

    def __enter__(self):
        with open(os.path.join(self.work, "stderr.log"), "wb") as err:
            self.process = subprocess.Popen(self.argv, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=err)
        try:
            wait_for_port(self.port)
        except RuntimeError:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def url(self, page):
        return "http://127.0.0.1:%d/%s" % (self.port, page)


def build_dir():
    if len(sys.argv) < 2:
        sys.exit("usage: %s BUILD_DIR" % sys.argv[0])
    return os.path.abspath(sys.argv[1])


def print_table(title, header, rows):
    """Prints rows of texts as aligned columns under a title."""
    widths = [max(len(str(r[i])) for r in [header] + rows) for i in range(len(header))]
    print("\n" + title)
    for r in [header] + rows:
        print("  " + "  ".join(str(c).ljust(w) if i == 0 else str(c).rjust(w)
                               for i, (c, w) in enumerate(zip(r, widths))))


def ms(seconds):
    return "%.3f ms" % (seconds * 1000.0)


def ratio(value, base):
    return "%.2fx" % (value / base) if base > 0 else "-"
