"""Large inputs that every request may meet before its page runs: a POST
body of 16 MiB of empty fields ("a=&a=&..."), decoded into form fields, set
beside the same request without a body and beside php-cgi decoding the same
body; and a configuration file of 40,000 keys, set beside the usual one.

usage: large_inputs.py BUILD_DIR   (BENCH_INPUT_RUNS)"""
import os
import re
import shutil
import subprocess
import tempfile
import time

import bench_site as bs

RUNS = int(os.environ.get("BENCH_INPUT_RUNS", "5"))
BODY = b"a=&" * (16 * 1024 * 1024 // 3)
FIELDS = len(BODY) // 3
KEYS = 40000
PHP_PAGE = b"<?php echo 'fields ', count($_POST, COUNT_RECURSIVE) > 0 ? 'read' : 'none';\n"


def run_with_input(argv, env, cwd, data):
    """(wall seconds, CPU seconds, stdout) of one run fed `data` on standard input."""
    cpu = bs.children_cpu()
    start = time.perf_counter()
    run = subprocess.run(argv, env=env, cwd=cwd, input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    cpu = bs.children_cpu() - cpu
    if run.returncode != 0:
        raise RuntimeError("%s exited with %d: %s" % (argv[0], run.returncode, run.stdout[-300:]))
    return wall, cpu, run.stdout


def timed(argv, env, cwd, data, check):
    walls, cpus = [], []
    for i in range(RUNS + 1):
        wall, cpu, out = run_with_input(argv, env, cwd, data)
        if not re.search(check, out):
            raise RuntimeError("%s: %r lacks %r" % (argv[0], out[-300:], check))
        if i:  # the first run warms the cache
            walls.append(wall)
            cpus.append(cpu)
    return bs.Timing(walls, cpus)


def post_env(env, length):
    env = dict(env, REQUEST_METHOD="POST", CONTENT_LENGTH=str(length))
    env["CONTENT_TYPE"] = "application/x-www-form-urlencoded"
    return env


def form_fields(site):
    # The count is a 16-bit item: the names of the last field and of the one
    # after it show that every field was read.
    site.add_page("fields.zep", b"last [<%%= ZEPFIELDNAME(%d) %%>] after [<%%= ZEPFIELDNAME(%d) %%>]\n"
                  % (FIELDS, FIELDS + 1))
    php = site.add_page("fields.php", PHP_PAGE)
    zep_env = site.zep_env("fields.zep")
    php_env = bs.cgi_env({"SCRIPT_FILENAME": php, "SCRIPT_NAME": "/fields.php"})
    php_argv = [shutil.which("php-cgi"), "-d", "max_input_vars=%d" % (FIELDS + 1), "-d", "post_max_size=32M"]
    rows = [
        ("zepserver, no body", timed([site.zepserver], zep_env, site.root, b"", rb"last \[\] after \[\]")),
        ("zepserver, 16 MiB POST", timed([site.zepserver], post_env(zep_env, len(BODY)), site.root, BODY,
                                         rb"last \[A\] after \[\]")),
        ("php-cgi, 16 MiB POST", timed(php_argv, post_env(php_env, len(BODY)), site.root, BODY, rb"fields read")),
    ]
    post, php_post = rows[1][1], rows[2][1]
    bs.print_table("A POST of %d empty fields (%d bytes), median of %d runs" % (FIELDS, len(BODY), RUNS),
                   ["request", "wall", "CPU", "CPU vs php-cgi"],
                   [[label, bs.ms(t.wall), bs.ms(t.cpu), bs.ratio(t.cpu, php_post.cpu)] for label, t in rows])
    print("  decoding the fields: %s CPU" % bs.ms(post.cpu - rows[0][1].cpu))


def configuration(site):
    site.add_page("plain.zep", b"plain page\n")
    env = site.zep_env("plain.zep")
    config = os.path.join(site.cgi, "zepserver.cfg")
    with open(config, "rb") as f:
        usual = f.read()
    usual_time = timed([site.zepserver], env, site.root, b"", rb"plain page")
    with open(config, "wb") as f:
        f.write(usual + b"".join(b"Key%d=value %d\r\n" % (i, i) for i in range(KEYS)))
    many_time = timed([site.zepserver], env, site.root, b"", rb"plain page")
    with open(config, "wb") as f:
        f.write(usual)
    rows = [["usual (2 keys)", bs.ms(usual_time.wall), bs.ms(usual_time.cpu)],
            ["%d keys more" % KEYS, bs.ms(many_time.wall), bs.ms(many_time.cpu)]]
    bs.print_table("A request under a configuration of many keys, median of %d runs" % RUNS,
                   ["configuration", "wall", "CPU"], rows)
    print("  reading %d keys: %s CPU" % (KEYS, bs.ms(many_time.cpu - usual_time.cpu)))


def main():
    build = bs.build_dir()
    with tempfile.TemporaryDirectory(prefix="zepbench") as root:
        site = bs.Site(os.path.join(root, "site"), build)
        form_fields(site)
        configuration(site)


if __name__ == "__main__":
    main()
