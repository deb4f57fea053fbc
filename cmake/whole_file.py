#!/usr/bin/env python3
"""Writes a linked program or library anew in one piece, in its place.

The linker writes its output in small pieces, and the kernel keeps the
pages of a file written so each on its own in memory; a file written whole
is kept in large blocks of pages, and every start of the program maps those
in fewer and cheaper steps (a tenth of a compiler run that does little).
The bytes and the mode stay as they are: the new file is written beside the
old one and renamed over it.

usage: whole_file.py FILE"""
import os
import sys


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    path = sys.argv[1]
    with open(path, "rb") as f:
        data = f.read()
    mode = os.stat(path).st_mode & 0o7777
    fresh = path + ".whole"
    fd = os.open(fresh, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, mode)
    try:
        view = memoryview(data)
        while view:
            view = view[os.write(fd, view):]
        os.fchmod(fd, mode)
    finally:
        os.close(fd)
    os.replace(fresh, path)


if __name__ == "__main__":
    main()
