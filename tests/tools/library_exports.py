#!/usr/bin/env python3
"""Checks a library that zepserver loads while it runs: it exports exactly one
defined dynamic symbol, its entry object, and needs no shared C++ runtime
(the libraries it names itself).

Run as library_exports.py LIBRARY ENTRY.
"""
import subprocess
import sys


def main():
    library, entry = sys.argv[1], sys.argv[2]
    failures = []
    nm = subprocess.run(["nm", "-D", "--defined-only", library], capture_output=True, text=True, check=True)
    symbols = [line.split() for line in nm.stdout.splitlines() if line.strip()]
    if [s[1:] for s in symbols] not in ([["D", entry]], [["B", entry]]):
        failures.append("exports %r, not only the data symbol %s" % (nm.stdout.strip(), entry))
    dynamic = subprocess.run(["readelf", "-d", library], capture_output=True, text=True, check=True).stdout
    needed = [line for line in dynamic.splitlines() if "(NEEDED)" in line]
    for runtime in ("libstdc++", "libgcc_s"):
        if any(runtime in line for line in needed):
            failures.append("needs %s:\n%s" % (runtime, "\n".join(needed)))
    if failures:
        print("FAILED: " + "; ".join(failures))
        sys.exit(1)
    print("passed")


if __name__ == "__main__":
    main()
