"""The ODBC data sources of an end-to-end case that names them in its file
`odbc` (one source a line: sqlite, postgresql; both when it names none).

The case runs once on each source, in a site of its own: zepodbcweld.so lies
beside zepserver, the private odbcinst.ini and odbc.ini of
tests/odbc/odbc_sources.py are found through ODBCSYSINI (handed to direct
runs and to both web servers), the databases are the run's own, and
zepserver.cfg names them to the page:

  ODBCSOURCE       sqlite or postgresql
  ODBCDSN          the source's data source name (credentials in odbc.ini)
  ODBCBYTESDSN     a data source that takes every byte in its texts
  ODBCCONNECT      a connection string naming the driver file, its password last
  ODBCCONNECTBASE  the same up to "Password=", for a page to add its own

After the requests the case's file `rows_query` (or `rows_query.SOURCE`), SQL
run with sqlite3 or psql -At on the source's database (`rows_query.bytes`: on
the bytes source), must print the file `rows` (or `rows.SOURCE`, `rows.bytes`).
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "odbc"))
import odbc_sources  # noqa: E402

SOURCES = ("sqlite", "postgresql")
LIBRARY = "zepodbcweld.so"


def read(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def case_sources(case):
    """The sources a case runs on, or [None] for a case without them."""
    names = read(os.path.join(case, "odbc"))
    if names is None:
        return [None]
    wanted = names.decode().split()
    for name in wanted:
        if name not in SOURCES:
            raise ValueError("%s: unknown ODBC source %r" % (case, name))
    return wanted or list(SOURCES)


def variant_file(case, name, source):
    """The case's file for one source, else its common one."""
    for candidate in (name + "." + source, name):
        path = os.path.join(case, candidate)
        if os.path.exists(path):
            return path
    return None


class OdbcSite:
    """The sources of one run of a case in the site under `root`."""

    def __init__(self, root, source, zepserver):
        self.root, self.source = root, source
        # The databases are named after this directory, so it carries the
        # site's unique name: runs side by side never share a database.
        self.dir = os.path.join(root, "odbc_" + os.path.basename(root))
        self.data = os.path.join(root, "zep", "data")
        self.env = odbc_sources.make_sources(self.dir, self.data, postgres=source == "postgresql")
        if source == "postgresql":
            odbc_sources.make_databases(self.dir)
        self.library = os.path.join(os.path.dirname(zepserver), LIBRARY)

    def config(self):
        pg = self.source == "postgresql"
        base = odbc_sources.connection_base(self.dir, "pg" if pg else "sqlite")
        lines = ["ODBCSOURCE=" + self.source,
                 "ODBCDSN=" + ("zep_pg" if pg else "zep_sqlite"),
                 "ODBCBYTESDSN=" + ("zep_pg_bytes" if pg else "zep_sqlite"),
                 "ODBCCONNECT=" + base + "Password=" + odbc_sources.PG_PASSWORD,
                 "ODBCCONNECTBASE=" + base]
        return "".join(line + "\r\n" for line in lines).encode()

    def install(self, cgi):
        shutil.copy(self.library, os.path.join(cgi, LIBRARY))

    def check_rows(self, case):
        """The differences of the databases from what the case expects."""
        failures = []
        pg = self.source == "postgresql"
        for suffix, client in (("", "pg" if pg else "sqlite"), (".bytes", "pg_bytes" if pg else "sqlite")):
            query = variant_file(case, "rows_query" + suffix, self.source)
            if not query:
                continue
            with open(query) as f:
                sql = f.read()
            wanted_path = variant_file(case, "rows" + suffix, self.source)
            wanted = read(wanted_path) if wanted_path else b""
            actual = odbc_sources.source_rows(self.dir, client, sql)
            if actual != wanted:
                failures.append("rows%s differ" % suffix)
                sys.stderr.write("--- expected rows%s\n%r\n--- actual\n%r\n" % (suffix, wanted, actual))
        return failures

    def close(self):
        odbc_sources.drop_sources(self.dir)
