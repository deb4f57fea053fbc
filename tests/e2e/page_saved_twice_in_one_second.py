#!/usr/bin/env python3
"""A page saved again within the same second as the version that was last
served is compiled again on its next request: the page cache compares the
page and its module at the file system's full resolution, and the compiler
stamps the module with its source's exact time.

Arguments: zepserver zeporb.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_case  # noqa: E402

LIBRARY = b"<%\nPROCEDURE USEREXIT\nRETURN\n%>"
SECOND = 1700000000 * 10**9


def main():
    zepserver, zeporb = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    failures = []
    with tempfile.TemporaryDirectory(prefix="zepsecond") as root:
        cgi, zep, www = run_case.build_site_of(root, {"page.zep": b"first", "library.prg": LIBRARY},
                                               zepserver, zeporb)
        page = os.path.join(www, "page.zep")
        module = os.path.join(zep, "cache", www.lstrip("/"), "page.orbsp")
        for n, (text, stamp) in enumerate([(b"first", SECOND + 100000000), (b"second", SECOND + 600000000),
                                          (b"third", SECOND + 600000001)]):
            with open(page, "wb") as f:
                f.write(text)
            os.utime(page, ns=(stamp, stamp))
            run = run_case.run_request(root, cgi, www, "page.zep")
            body = run_case.response_body(run.stdout)
            if body != text:
                failures.append("request %d showed %r, not %r" % (n + 1, body, text))
            if os.stat(module).st_mtime_ns != stamp:
                failures.append("request %d: the module's time is %d, not %d" % (n + 1, os.stat(module).st_mtime_ns, stamp))
        # The same version is not compiled again.
        before = os.stat(module).st_ino
        run_case.run_request(root, cgi, www, "page.zep")
        if os.stat(module).st_ino != before:
            failures.append("a current module was rebuilt")
    run_case.report(failures)


if __name__ == "__main__":
    main()
