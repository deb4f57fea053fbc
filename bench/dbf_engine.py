"""The DBF engine beside sqlite3 on one million rows: a sequential scan
through SkipNext (with the read-ahead buffer, and record by record in a
shared area) against a scan stepped through the sqlite3 C library, and
AppendBlank with Replace against INSERTs in one transaction. The rows come
from dbf_rows.py; dbf_bench prints the times and the ratios.

usage: dbf_engine.py BUILD_DIR   (BENCH_DBF_ROWS, 1000000 by default)"""
import os
import subprocess
import sys
import tempfile

import dbf_rows

ROWS = int(os.environ.get("BENCH_DBF_ROWS", "1000000"))


def main(build):
    with tempfile.TemporaryDirectory(prefix="zepbench") as work:
        dbf_rows.write(work, ROWS)
        program = os.path.join(build, "bench", "dbf_bench")
        run = subprocess.run([program, work], env=dict(os.environ, BENCH_DBF_ROWS=str(ROWS)),
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0 or "ratio" not in run.stdout:
            raise RuntimeError("dbf_bench failed: %s%s" % (run.stdout, run.stderr))
        print("DBF engine against sqlite3")
        print(run.stdout, end="")


if __name__ == "__main__":
    main(sys.argv[1])
