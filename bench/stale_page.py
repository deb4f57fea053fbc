"""A stale page: the source is touched before every request, so zepserver
compiles it through zeporb and then runs it; set beside the same page run
from the cache, and beside php-cgi, which compiles its page on every request.

usage: stale_page.py BUILD_DIR   (BENCH_STALE_RUNS)"""
import os
import shutil
import tempfile

import bench_site as bs

RUNS = int(os.environ.get("BENCH_STALE_RUNS", "50"))
REPEATS = 20  # the larger page is the small page's body this many times


def larger_page(small):
    head, body = small.split(b"<body>\n", 1)
    return head + b"<body>\n" + body.replace(b"</body></html>\n", b"") * REPEATS + b"</body></html>\n"


def measure(site, page):
    env = site.zep_env(page)
    cached = bs.timed_runs(RUNS, [site.zepserver], env, site.root)
    touch = bs.Toucher(os.path.join(site.www, page))
    stale = bs.timed_runs(RUNS, [site.zepserver], env, site.root, before=touch)
    if bs.module_stamp(site, page) != touch.stamp:
        raise RuntimeError("%s was not compiled again after its source changed" % page)
    php = page[:-4] + ".php"
    php_env = bs.cgi_env({"SCRIPT_FILENAME": os.path.join(site.www, php), "SCRIPT_NAME": "/" + php})
    php_time = bs.timed_runs(RUNS, [shutil.which("php-cgi")], php_env, site.root)
    with open(touch.path, "rb") as f:
        lines = f.read().count(b"\n")
    return "%s (%d lines)" % (page, lines), (cached, stale, php_time)


def main():
    build = bs.build_dir()
    with tempfile.TemporaryDirectory(prefix="zepbench") as root:
        site = bs.Site(os.path.join(root, "site"), build)
        for kind in ("zep", "php"):
            with open(site.add_page("hello." + kind), "rb") as f:
                site.add_page("larger." + kind, larger_page(f.read()))
        results = [measure(site, "hello.zep"), measure(site, "larger.zep")]
        for kind, title in (("wall", "wall"), ("cpu", "CPU")):
            rows = []
            for label, timings in results:
                c, s, p = (getattr(t, kind) for t in timings)
                rows.append([label, bs.ms(c), bs.ms(s), bs.ms(s - c), bs.ratio(s, c), bs.ms(p), bs.ratio(s, p)])
            header = ["page", "cached", "stale", "compile", "stale/cached", "php-cgi", "stale/php-cgi"]
            bs.print_table("A stale page: compile plus run, %s time (median of %d runs)" % (title, RUNS), header, rows)


if __name__ == "__main__":
    main()
