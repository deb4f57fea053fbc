#!/usr/bin/env python3
"""Writes the linker script that lays out a program's code and data by what
one request uses, so a run touches as few pages as it can.

A process that lives for one request pays for every page it touches: the
kernel maps each one when it is first used, and a page fault costs more than
the instructions of a small page. The compiler gives every function and
every object a section of its own; this script runs a first link of the
program under valgrind (lackey) on a small page, finds from the link map the
sections the run executes and reads or writes, and writes a script that puts
them together: the functions in the order they first ran, before the rest
of the code; the written data before the rest of the data, with every
section that holds addresses (written by the loader at every start) beside
them; the zero-filled objects the run uses, packed by the part of each it
uses, before the rest.
A function that is not there stays where the linker puts it: the layout
changes where code lies, never what it does.

usage: program_layout.py --program FIRST_LINK --map LINK_MAP --out SCRIPT
                         --compiler ZEPORB --page PAGE --run server|compiler
                         [--valgrind VALGRIND]
"""
import argparse
import bisect
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

LIBRARY = b"<%\r\nPROCEDURE USEREXIT\r\nRETURN\r\n%>\r\n"
EMPTY = "SECTIONS\n{\n  .text.request : { }\n}\nINSERT BEFORE .text;\n"


class Section:
    def __init__(self, name, output, address, size, origin):
        self.name = name
        self.output = output
        self.address = address
        self.size = size
        self.origin = origin
        self.first = None  # when the run first used it: its place in the trace
        self.written = False
        self.reach = 0  # the bytes from its start to the furthest one used

    def pattern(self):
        """The input section as a linker script names it: the file it came from
        (an archive member as archive:member) and the section."""
        m = re.match(r"(.*)\((.*)\)$", self.origin)
        if m:
            where = "*%s:%s" % (os.path.basename(m.group(1)), m.group(2))
        else:
            where = "*" + os.path.basename(self.origin)
        return "%s(%s)" % (where, self.name)


def read_map(path):
    """The input sections of the link map, in address order."""
    sections = []
    output = None
    pending = None
    started = False
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if not started:
                started = line.startswith("Linker script and memory map")
                continue
            m = re.match(r"^(\.[^\s]+)(\s+0x[0-9a-f]+\s+0x[0-9a-f]+)?", line)
            if m and not line.startswith(" "):
                output = m.group(1)
                continue
            if pending is not None:
                m = re.match(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$", line)
                if m:
                    sections.append(Section(pending, output, int(m.group(1), 16), int(m.group(2), 16), m.group(3)))
                pending = None
                continue
            m = re.match(r"^ (\.[^\s]+)(?:\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*))?$", line)
            if not m:
                continue
            if m.group(2) is None:
                pending = m.group(1)
            else:
                sections.append(Section(m.group(1), output, int(m.group(2), 16), int(m.group(3), 16), m.group(4)))
    return sorted((s for s in sections if s.size > 0), key=lambda s: s.address)


def elf_entry(path):
    with open(path, "rb") as f:
        header = f.read(64)
    if header[:4] != b"\x7fELF" or header[4] != 2:
        raise RuntimeError("%s: not a 64-bit ELF file" % path)
    return struct.unpack_from("<Q", header, 24)[0]


def traced_run(valgrind, argv, env, cwd, work):
    trace = os.path.join(work, "trace")
    subprocess.run([valgrind, "--tool=lackey", "--trace-mem=yes", "--log-file=" + trace] + argv, env=env,
                   cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True, timeout=600)
    return trace


def cgi_env(page):
    return {"PATH": "/usr/bin:/bin", "GATEWAY_INTERFACE": "CGI/1.1", "SERVER_PROTOCOL": "HTTP/1.1",
            "SERVER_NAME": "127.0.0.1", "SERVER_PORT": "80", "REQUEST_METHOD": "GET", "QUERY_STRING": "",
            "REMOTE_ADDR": "127.0.0.1", "REDIRECT_STATUS": "200", "PATH_INFO": "/" + os.path.basename(page),
            "PATH_TRANSLATED": page}


def run_server(args, work):
    """The page served from the cache, as most requests are: the first run
    compiles it, the second is traced."""
    cgi = os.path.join(work, "cgi-bin")
    zep = os.path.join(work, "zep")
    www = os.path.join(work, "www")
    for d in (cgi, www, *(os.path.join(zep, s) for s in ("bin", "cache", "log", "data"))):
        os.makedirs(d)
    program = os.path.join(cgi, "zepserver")
    shutil.copy(args.program, program)
    os.symlink(os.path.abspath(args.compiler), os.path.join(zep, "bin", "zeporb"))
    with open(os.path.join(cgi, "zepserver.cfg"), "wb") as f:
        f.write(b"ZEPDir=" + zep.encode() + b"\r\nLog=Off\r\n")
    library = os.path.join(work, "library.prg")
    with open(library, "wb") as f:
        f.write(LIBRARY)
    subprocess.run([args.compiler, library, "-o" + work, os.path.join(work, "library.out")],
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True, timeout=120)
    shutil.copy(os.path.join(work, "library.orbsp"), os.path.join(cgi, "zepserver.orb"))
    page = os.path.join(www, os.path.basename(args.page))
    shutil.copy(args.page, page)
    env = cgi_env(page)
    subprocess.run([program], env=env, cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True,
                   timeout=120)
    return traced_run(args.valgrind, [program], env, work, work)


def run_compiler(args, work):
    """The page compiled as a stale page is."""
    page = os.path.join(work, os.path.basename(args.page))
    shutil.copy(args.page, page)
    out = os.path.join(work, "out")
    os.makedirs(out)
    return traced_run(args.valgrind, [args.program, page, "-o" + out, os.path.join(out, "page.out")], None, work,
                      work)


def trace_lines(trace):
    """(kind, address, size) of every line of a lackey trace: I for an
    instruction, L, S and M for the data it loads, stores and modifies."""
    with open(trace, errors="replace") as f:
        for line in f:
            if len(line) < 4 or line[0] not in " I":
                continue
            comma = line.find(",", 3)
            if comma < 0:
                continue
            try:
                yield line[:2].strip(), int(line[3:comma], 16), int(line[comma + 1:], 10)
            except ValueError:
                continue


def load_base(sections, trace, entry):
    """Where the program lies in the traced process: the base at which its
    entry point ran and the most of its functions were entered."""
    executed = set(a for kind, a, _ in trace_lines(trace) if kind == "I")
    entries = [s.address for s in sections if s.output == ".text"]
    best, matches = None, 0
    for a in executed:
        base = a - entry
        if base <= 0 or base & 0xFFF:
            continue
        n = sum(1 for e in entries if e + base in executed)
        if n > matches:
            best, matches = base, n
    if best is None:
        raise RuntimeError("the program's start is not in the trace")
    return best


def mark_used(sections, trace, entry):
    """Marks every section the traced run executed, read or wrote from its
    entry point on, by whichever code (the C library's copies into the
    program's objects among them): what the loader does before, its
    relocations, does not count. Notes for each section when it was first
    used, whether it was written and the furthest byte used."""
    base = load_base(sections, trace, entry)
    starts = [s.address for s in sections]
    end = max(s.address + s.size for s in sections)
    started = False
    order = 0
    for kind, address, size in trace_lines(trace):
        offset = address - base
        if not started:
            started = kind == "I" and offset == entry
            if not started:
                continue
        if not 0 <= offset < end:
            continue
        i = bisect.bisect_right(starts, offset) - 1
        if i < 0 or offset >= sections[i].address + sections[i].size:
            continue
        s = sections[i]
        if s.first is None:
            order += 1
            s.first = order
        if kind in ("S", "M"):
            s.written = True
        s.reach = min(s.size, max(s.reach, offset - s.address + size))


def script(sections):
    """The linker script: the functions in the order they first ran; the data
    written at every start (whatever holds addresses, which the loader
    relocates, and what the run writes) smallest first, those it uses only
    the start of last, then the data the run only reads; the zero-filled objects the run uses wholly, smallest first,
    then those it uses only the start of, the largest unused end last, so
    that what the run touches lies together and the unused ends fill pages
    nothing touches."""
    code = sorted((s for s in sections if s.output == ".text" and s.first is not None), key=lambda s: s.first)
    # The program's own end (_fini, run at exit) is pieced together from the
    # start files' .fini parts, which must stay whole and in their order:
    # after the code the run used, it is on a page the run has touched
    # already, not alone at the far end of the code.
    fini = [s for s in sections if s.output == ".fini"]
    ends = ["KEEP(%s)" % s.pattern() for s in fini] if any(s.first is not None for s in fini) else []
    data = [s for s in sections if s.output == ".data" and (s.first is not None or s.name.startswith(".data.rel"))]
    # Written at every start: what holds addresses (the loader writes all of
    # it) and what the run wrote. Of these, the ones the run used only the
    # start of go last, so that their unused ends reach into the data that is
    # only read, not onto another written page.
    def written(s):
        return s.written or s.name.startswith(".data.rel")

    def wholly(s):
        return s.name.startswith(".data.rel") or s.size - s.reach < 64

    data.sort(key=lambda s: (not written(s), not wholly(s),
                             s.size if wholly(s) or not written(s) else s.size - s.reach, s.address))
    bss = [s for s in sections if s.output == ".bss" and s.first is not None and s.name != ".dynbss"]
    # Wholly used: at most the last few bytes unused.
    whole = [s for s in bss if s.size - s.reach < 64]
    start = [s for s in bss if s.size - s.reach >= 64]
    bss = sorted(whole, key=lambda s: (s.size, s.address)) + sorted(start, key=lambda s: (s.size - s.reach, s.address))
    lines = ["/* Written by program_layout.py from a traced run: do not edit. */"]
    for name, before, members, first, last in ((".text.request", ".text", code, [], ends),
                                               (".data.request", ".data", data, [], []),
                                               (".bss.request", ".bss", bss, ["*(.dynbss)"], [])):
        lines += ["SECTIONS", "{", "  %s :" % name, "  {"]
        lines += ["    " + p for p in first]
        lines += ["    " + s.pattern() for s in members]
        lines += ["    " + p for p in last]
        lines += ["  }", "}", "INSERT BEFORE %s;" % before]
    return "\n".join(lines) + "\n", len(code), len(data), len(bss)


def main():
    parser = argparse.ArgumentParser()
    for option in ("--program", "--map", "--out", "--compiler", "--page", "--run"):
        parser.add_argument(option, required=True)
    parser.add_argument("--valgrind", default=shutil.which("valgrind"))
    args = parser.parse_args()
    for name in ("program", "map", "out", "compiler", "page"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    text = EMPTY
    try:
        if not args.valgrind:
            raise RuntimeError("valgrind is not installed")
        sections = read_map(args.map)
        with tempfile.TemporaryDirectory(prefix="zeplayout") as work:
            trace = (run_server if args.run == "server" else run_compiler)(args, work)
            mark_used(sections, trace, elf_entry(args.program))
        text, code, data, bss = script(sections)
        print("%s: %d functions, %d data and %d zero-filled sections laid out by use"
              % (os.path.basename(args.out), code, data, bss))
    except (OSError, RuntimeError, subprocess.SubprocessError) as e:
        print("warning: %s keeps the default layout: %s" % (os.path.basename(args.out), e), file=sys.stderr)
    tmp = args.out + ".tmp"
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, args.out)


if __name__ == "__main__":
    main()
