"""The interpreter: the same small programs (bench/programs/NAME.zep, .php,
.lua) run by zepserver as a cached page, by PHP's CLI and by Lua. Each time
is the least CPU time of a few runs (CPU time, as wall time on a busy
machine is mostly waiting; the least, as other work only ever adds); the
start-up of each (an empty program) is measured the same way and taken off,
so the ratios compare the work itself.

usage: interpreter.py BUILD_DIR   (BENCH_PROGRAM_RUNS)"""
import os
import re
import shutil
import tempfile

import bench_site as bs

RUNS = int(os.environ.get("BENCH_PROGRAM_RUNS", "5"))
PROGRAMS = os.path.join(bs.HERE, "programs")

# Each program and a text its output must hold: the proof that it ran through.
EXPECTED = [
    ("counting_loop", b"5000000"),
    ("text_building", b"ab" * 5000),
    ("array_fill_sum", b"2400600000"),
    ("recursive_calls", b"46368"),
]


def runners(site):
    """(label, function from a program name to its argv, environment and working directory)."""
    def zep(name):
        site.add_page(name + ".zep", read(name + ".zep"))
        return [site.zepserver], site.zep_env(name + ".zep"), site.root

    def php(name):
        return [shutil.which("php"), os.path.join(PROGRAMS, name + ".php")], None, None

    def lua(name):
        return [shutil.which("lua5.4"), os.path.join(PROGRAMS, name + ".lua")], None, None

    return [("zepserver", zep), ("PHP 8.2 CLI", php), ("Lua 5.4", lua)]


def read(name):
    with open(os.path.join(PROGRAMS, name), "rb") as f:
        return f.read()


def measure(argv, env, cwd, expected, runs):
    """The median time, or the reason the program cannot be run yet."""
    try:
        _, _, out = bs.run_once(argv, env, cwd)  # compiles the page into the cache
    except RuntimeError as e:
        return None, str(e)
    if expected not in out:
        text = re.sub(r"<[^>]*>", " ", out.replace(b"<br>", b"\n").decode("latin-1")).replace("&nbsp;", " ")
        lines = [l.strip() for l in text.splitlines() if l.strip()]
        errors = [l for l in lines if "ERROR" in l.upper()] or lines or ["no output"]
        return None, errors[0][:160]
    return bs.timed_runs(runs, argv, env, cwd).least_cpu, None


def main():
    build = bs.build_dir()
    with tempfile.TemporaryDirectory(prefix="zepbench") as root:
        site = bs.Site(os.path.join(root, "site"), build)
        languages = runners(site)
        startup = []
        for _, make in languages:
            seconds, why = measure(*make("empty"), b"", RUNS)
            if why:
                raise RuntimeError(why)
            startup.append(seconds)
        rows = [["start-up (empty program)"] + [bs.ms(s) for s in startup] + ["", ""]]
        notes = []
        for name, expected in EXPECTED:
            net = []
            for (label, make), base in zip(languages, startup):
                seconds, why = measure(*make(name), expected, RUNS)
                if why:
                    notes.append("%s in %s is not runnable yet: %s" % (name, label, why))
                net.append(None if why else max(seconds - base, 0.0))
            cells = [bs.ms(n) if n is not None else "not runnable yet" for n in net]
            zep = net[0]
            ratios = [bs.ratio(zep, other) if zep is not None and other else "-" for other in net[1:]]
            rows.append([name] + cells + ratios)
        header = ["program (time less start-up)"] + [label for label, _ in languages] + ["zep/PHP", "zep/Lua"]
        bs.print_table("The interpreter, CPU time (least of %d runs each)" % RUNS, header, rows)
        for note in notes:
            print("  " + note)


if __name__ == "__main__":
    main()
