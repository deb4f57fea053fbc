#!/usr/bin/env python3
"""The README's Apache recipe, as it stands: its configuration block, with
the installation's paths moved into a temporary site, added to a server
that, like Debian's, already has a list of index files. Pages run, the index
page of a folder is found and the server's own index files still are, and
neither the program's URL nor the files beside the program can be had.

Arguments: zepserver zeporb.
"""
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_case  # noqa: E402
import web_servers  # noqa: E402

README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")
INSTALLED = "/usr/lib/zep"
LIBRARY = b"<%\nPROCEDURE USEREXIT\nRETURN\n%>"


def recipe():
    """The configuration block of the README's Apache section."""
    with open(README) as f:
        text = f.read()
    section = text.split("### Apache 2.4", 1)[1].split("\n### ", 1)[0]
    blocks = re.findall(r"```\n(.*?)```", section, re.S)
    found = [b for b in blocks if "Action zep-page" in b]
    if len(found) != 1:
        raise AssertionError("the README's Apache section has %d configuration blocks" % len(found))
    return found[0]


def main():
    zepserver, zeporb = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    block = recipe()
    if INSTALLED not in block:
        print("FAILED: the recipe does not name %s" % INSTALLED)
        sys.exit(1)
    failures = []
    # The site's own folder is handed to the server's user; the case lies elsewhere.
    with tempfile.TemporaryDirectory(prefix="zepreadme") as site, \
            tempfile.TemporaryDirectory(prefix="zepreadmecase") as case:
        for name, data in (("page.zep", b"page ran"), ("library.prg", LIBRARY)):
            with open(os.path.join(case, name), "wb") as f:
                f.write(data)
        cgi, _, www = run_case.build_site(site, case, zepserver, zeporb)
        for folder, name, text in (("shop", "index.zep", b"shop index"), ("plain", "index.html", b"plain index")):
            os.makedirs(os.path.join(www, folder))
            with open(os.path.join(www, folder, name), "wb") as f:
                f.write(text)

        def config(root, port, env):
            # Debian's own list of index files, which the recipe adds to.
            return (web_servers.apache_base_config(root, port, env) + "DirectoryIndex index.html\n" +
                    block.replace(INSTALLED, cgi))

        with web_servers.WebServer("apache", site, {}, config) as web:
            wanted = [
                ("page.zep", 200, b"page ran"),
                ("shop/", 200, b"shop index"),
                ("plain/", 200, b"plain index"),
                ("zep-cgi/zepserver", 403, None),
                ("zep-cgi/zepserver/page.zep", 403, None),
                ("zep-cgi/zepserver.cfg", 404, None),
                ("zep-cgi/zepserver.orb", 404, None),
            ]
            for path, status, body in wanted:
                got_status, got = web.request(path)
                if got_status != status or (body is not None and got != body):
                    failures.append("/%s gave %d %r, not %d %r" % (path, got_status, got[:200], status, body))
    run_case.report(failures)


if __name__ == "__main__":
    main()
