"""Index orders beside sqlite3 on one million rows: random seeks in the name
order (exclusive and shared) against prepared point lookups, and a walk
through the whole order against a scan ORDER BY name on its index. The rows
come from dbf_rows.py, the name order from the Python index tool
(tests/tools/otx_tool.py); index_bench prints the times and the ratios.

usage: index_engine.py BUILD_DIR   (BENCH_DBF_ROWS, 1000000 by default)"""
import os
import sqlite3
import subprocess
import sys
import tempfile

import dbf_rows

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "tools"))
import otx_tool  # noqa: E402

ROWS = int(os.environ.get("BENCH_DBF_ROWS", "1000000"))


def main(build):
    with tempfile.TemporaryDirectory(prefix="zepbench") as work:
        dbf_rows.write(work, ROWS)
        otx_tool.write(os.path.join(work, "byname.otx"),
                       {"key_length": 20, "key": "NAME",
                        "entries": ((dbf_rows.name(n), n) for n in range(1, ROWS + 1))})
        db = sqlite3.connect(os.path.join(work, "rows.db"))
        db.execute("CREATE INDEX rows_name ON rows (name)")
        db.commit()
        db.close()
        program = os.path.join(build, "bench", "index_bench")
        run = subprocess.run([program, work], env=dict(os.environ, BENCH_DBF_ROWS=str(ROWS)),
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0 or "ratio" not in run.stdout:
            raise RuntimeError("index_bench failed: %s%s" % (run.stdout, run.stderr))
        print("Index orders against sqlite3")
        print(run.stdout, end="")


if __name__ == "__main__":
    main(sys.argv[1])
