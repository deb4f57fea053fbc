"""The interpreter: the same small programs (bench/programs/NAME.zep, .php,
.lua) run by zepserver as a cached page, by PHP's CLI and by Lua.

Each program repeats its work `repeats` times. Starting from 1, the count is
raised until the work outweighs the start-up, so that even a fast language's
figure stands clear of the noise; the figure is the CPU time of one round.
CPU time, since wall time on a busy machine is mostly waiting; the least of a
few runs, since other work only ever adds, the languages taking turns run by
run; and the start-up of each (an empty program, run in turns with the
program) is taken off.

usage: interpreter.py BUILD_DIR   (BENCH_PROGRAM_RUNS)"""
import os
import re
import shutil
import tempfile

import bench_site as bs

RUNS = int(os.environ.get("BENCH_PROGRAM_RUNS", "3"))
ENOUGH = 0.3  # seconds of work a run must hold beyond its start-up
MOST_REPEATS = 100000
REPEATS = re.compile(rb"(repeats\s*:?=\s*)1\b")
PROGRAMS = os.path.join(bs.HERE, "programs")

# Each program and a text its output must hold: the proof that it ran through.
EXPECTED = [
    ("counting_loop", b"1000000"),
    ("text_building", b"ab" * 5000),
    ("array_fill_sum", b"8002000"),
    ("recursive_calls", b"6765"),
]


class Language:
    """Writes a program with a repeat count where its runner finds it, and
    gives the (argv, environment, working directory) that runs it."""

    def __init__(self, label, suffix, argv, folder, site=None):
        self.label, self.suffix, self.argv, self.folder, self.site = label, suffix, argv, folder, site

    def command(self, name, repeats=1):
        with open(os.path.join(PROGRAMS, name + self.suffix), "rb") as f:
            text = REPEATS.sub(rb"\g<1>%d" % repeats, f.read(), count=1)
        # A page is named after its program: each count is a page of its own,
        # compiled once into the cache.
        page = "%s_%d%s" % (name, repeats, self.suffix)
        if self.site:
            self.site.add_page(page, text)
            return [self.site.zepserver], self.site.zep_env(page), self.site.root
        path = os.path.join(self.folder, page)
        with open(path, "wb") as f:
            f.write(text)
        return self.argv + [path], None, None


def not_runnable(command, expected):
    """None when the program runs through (and, for a page, is compiled into
    the cache), else the reason it cannot be run yet."""
    try:
        _, _, out = bs.run_once(*command)
    except RuntimeError as e:
        return str(e)
    if expected in out:
        return None
    text = re.sub(r"<[^>]*>", " ", out.replace(b"<br>", b"\n").decode("latin-1")).replace("&nbsp;", " ")
    lines = [line.strip() for line in text.splitlines() if line.strip()]
    errors = [line for line in lines if "ERROR" in line.upper()] or lines or ["no output"]
    return errors[0][:160]


def least_cpu(program, empty, runs):
    """The least CPU time of the program and of the empty program, run in turns
    so that a change in the machine's load touches both alike."""
    times, starts = [], []
    for _ in range(runs):
        starts.append(bs.run_once(*empty)[1])
        times.append(bs.run_once(*program)[1])
    return min(times), min(starts)


def calibrated(language, name, expected, empty):
    """(the program's command with a repeat count whose work outweighs the
    start-up, the count), or (None, why it cannot run)."""
    repeats = 1
    while True:
        program = language.command(name, repeats)
        why = not_runnable(program, expected)
        if why:
            return None, why
        least, start = least_cpu(program, empty, 1)
        work = least - start
        if work >= ENOUGH or repeats >= MOST_REPEATS:
            return program, repeats
        # Aim past the mark, so that one more step is rarely needed; but at
        # most ten times as far, as a small figure may be all noise.
        aim = int(repeats * 2 * ENOUGH / max(work, 0.001))
        repeats = min(MOST_REPEATS, max(repeats * 2, min(repeats * 10, aim)))


def per_round(plans, empties):
    """The CPU seconds of one round for each language (None where it cannot
    run): the least of RUNS runs less the least of its empty program's. The
    languages take turns run by run, so that a slow spell of the machine,
    which may last longer than one language's runs, touches them alike."""
    times = [[] for _ in plans]
    starts = [[] for _ in plans]
    for _ in range(RUNS):
        for i, ((program, _), empty) in enumerate(zip(plans, empties)):
            if program is None:
                continue
            starts[i].append(bs.run_once(*empty)[1])
            times[i].append(bs.run_once(*program)[1])
    return [None if program is None else (min(times[i]) - min(starts[i])) / repeats
            for i, (program, repeats) in enumerate(plans)]


def main():
    build = bs.build_dir()
    with tempfile.TemporaryDirectory(prefix="zepbench") as root:
        site = bs.Site(os.path.join(root, "site"), build)
        folder = os.path.join(root, "programs")
        os.makedirs(folder)
        # PHP without php.ini and its extension modules, which the programs do
        # not use: they only lengthen the start-up and its noise.
        languages = [Language("zepserver", ".zep", None, folder, site),
                     Language("PHP 8.2 CLI", ".php", [shutil.which("php"), "-n"], folder),
                     Language("Lua 5.4", ".lua", [shutil.which("lua5.4")], folder)]
        empties = []
        for language in languages:
            empty = language.command("empty")
            why = not_runnable(empty, b"")
            if why:
                raise RuntimeError("%s cannot run an empty program: %s" % (language.label, why))
            empties.append(empty)
        startup = [least_cpu(e, e, RUNS)[0] for e in empties]
        rows = [["start-up (empty program)"] + [bs.ms(s) for s in startup] + ["", ""]]
        notes = []
        for name, expected in EXPECTED:
            plans = [calibrated(language, name, expected, empty) for language, empty in zip(languages, empties)]
            figures = per_round(plans, empties)
            cells = []
            for language, (program, repeats), seconds in zip(languages, plans, figures):
                if program is None:
                    notes.append("%s in %s is not runnable yet: %s" % (name, language.label, repeats))
                    cells.append("not runnable yet")
                else:
                    cells.append("%s (x%d)" % (bs.ms(seconds), repeats))
            zep = figures[0]
            ratios = [bs.ratio(zep, other) if zep is not None and other is not None and other > 0 else "-"
                      for other in figures[1:]]
            rows.append([name] + cells + ratios)
        header = ["CPU time of one round (repeats)"] + [l.label for l in languages] + ["zep/PHP", "zep/Lua"]
        bs.print_table("The interpreter, less start-up (least of %d runs)" % RUNS, header, rows)
        for note in notes:
            print("  " + note)


if __name__ == "__main__":
    main()
