#!/usr/bin/env python3
"""Checks a shipped program's link: the shared libraries it names are the C
library's alone (libc and the loader), so starting it binds no C++ runtime
and maps no maths library; a static program names none and has no loader at all.

Run as program_libraries.py PROGRAM [--static].
"""
import subprocess
import sys

C_LIBRARY = ("libc.so.", "ld-linux")


def main():
    program, static = sys.argv[1], "--static" in sys.argv[2:]
    dynamic = subprocess.run(["readelf", "-d", program], capture_output=True, text=True, check=True).stdout
    needed = [line.split("[", 1)[1].rstrip("]") for line in dynamic.splitlines() if "(NEEDED)" in line]
    headers = subprocess.run(["readelf", "-l", program], capture_output=True, text=True, check=True).stdout
    failures = []
    if static:
        if needed:
            failures.append("names shared libraries: %s" % ", ".join(needed))
        if "Requesting program interpreter" in headers:
            failures.append("asks for the dynamic loader")
    else:
        others = [n for n in needed if not n.startswith(C_LIBRARY)]
        if others:
            failures.append("needs more than the C library: %s" % ", ".join(others))
    if failures:
        print("FAILED: " + "; ".join(failures))
        sys.exit(1)
    print("passed: " + (", ".join(needed) or "no shared library"))


if __name__ == "__main__":
    main()
