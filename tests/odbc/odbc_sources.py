#!/usr/bin/env python3
"""The ODBC data sources of one test run: private odbcinst.ini and odbc.ini
files (never the system's /etc/odbcinst.ini, whose PostgreSQL entry logs every
connection to a psqlodbc_* file), an SQLite database file and PostgreSQL
databases of their own on the test run's server (scripts/with_postgres).

Every run makes its own databases, so that runs side by side never meet.
The data source names are fixed:

  zep_sqlite          SQLite, its file in the data directory
  zep_sqlite_step     the same file, rows stepped one at a time (StepAPI=1)
  zep_pg              PostgreSQL, a UTF8 database, booleans as BIT
  zep_pg_unicode      the same through the Unicode driver (for pyodbc)
  zep_pg_declare      the same, rows fetched through a cursor one at a time
  zep_pg_bytes        PostgreSQL, an SQL_ASCII database that takes every byte

Used as a module (make_sources, drop_sources) or from the command line:
  odbc_sources.py create DIR DATADIR   writes DIR/odbcinst.ini, DIR/odbc.ini,
                                       connection strings naming the driver
                                       files up to the password
                                       (DIR/connection.sqlite, .pg, .admin),
                                       the statements that make and drop the
                                       databases (DIR/databases.sql) and the
                                       SQLite file; ODBCSYSINI=DIR
  odbc_sources.py databases DIR [utf8] [bytes]
                                       makes the PostgreSQL databases
  odbc_sources.py rows DIR SOURCE SQL  what sqlite3 or psql -At print for a
                                       query (SOURCE sqlite, pg or pg_bytes)
  odbc_sources.py drop DIR             drops the PostgreSQL databases again
"""
import os
import subprocess
import sys

ODBC_DRIVERS = "/usr/lib/x86_64-linux-gnu/odbc"
SQLITE_DRIVER = os.path.join(ODBC_DRIVERS, "libsqlite3odbc.so")
PG_DRIVER = os.path.join(ODBC_DRIVERS, "psqlodbca.so")
PG_UNICODE_DRIVER = os.path.join(ODBC_DRIVERS, "psqlodbcw.so")
PG_USER = "zep"
PG_PASSWORD = "zep-test-pw"
SQLITE_FILE = "zep_test.db"
NAMES_FILE = "databases"


def pg_server():
    """(port, socket directory) of the test run's PostgreSQL server."""
    port, socket_dir = os.environ.get("ZEP_PG_PORT"), os.environ.get("ZEP_PG_SOCKET")
    if not port or not socket_dir:
        raise RuntimeError("no PostgreSQL server: run the tests under scripts/with_postgres "
                           "(make test does), which sets ZEP_PG_PORT and ZEP_PG_SOCKET")
    return port, socket_dir


def psql(*statements):
    """Runs statements one by one in one session of the server's own database."""
    port, socket_dir = pg_server()
    argv = ["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", socket_dir, "-p", port, "-U", PG_USER,
            "-d", "postgres"]
    for sql in statements:
        argv += ["-c", sql]
    run = subprocess.run(argv,
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if run.returncode != 0:
        raise RuntimeError("psql failed: " + run.stderr.decode("latin-1"))
    return run.stdout


def pg_rows(database, sql, encoding="UTF8"):
    """The rows a query gives, as psql -At prints them."""
    port, socket_dir = pg_server()
    env = dict(os.environ, PGCLIENTENCODING=encoding)
    run = subprocess.run(["psql", "-X", "-At", "-h", socket_dir, "-p", port, "-U", PG_USER, "-d", database,
                          "-c", sql], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         env=env)
    if run.returncode != 0:
        raise RuntimeError("psql failed: " + run.stderr.decode("latin-1"))
    return run.stdout


def sqlite_rows(path, sql):
    """The rows a query gives, as sqlite3 prints them."""
    run = subprocess.run(["sqlite3", path, sql], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE)
    if run.returncode != 0:
        raise RuntimeError("sqlite3 failed: " + run.stderr.decode("latin-1"))
    return run.stdout


def odbcinst_ini():
    lines = ["[ZEP SQLite]", "Driver=" + SQLITE_DRIVER, ""]
    for name, driver in (("ZEP PostgreSQL", PG_DRIVER), ("ZEP PostgreSQL Unicode", PG_UNICODE_DRIVER)):
        lines += ["[%s]" % name, "Driver=" + driver, "CommLog=0", "Debug=0", ""]
    return "\n".join(lines)


def odbc_ini(data_dir, utf8, bytes_db):
    port = os.environ.get("ZEP_PG_PORT", "0")
    sqlite = os.path.join(data_dir, SQLITE_FILE)
    pg = ["Servername=127.0.0.1", "Port=" + port, "Username=" + PG_USER, "Password=" + PG_PASSWORD,
          "CommLog=0", "Debug=0"]
    sources = [
        ("zep_sqlite", "ZEP SQLite", ["Database=" + sqlite, "Timeout=5000"]),
        ("zep_sqlite_step", "ZEP SQLite", ["Database=" + sqlite, "Timeout=5000", "StepAPI=1"]),
        ("zep_pg", "ZEP PostgreSQL", pg + ["Database=" + utf8, "BoolsAsChar=0"]),
        ("zep_pg_unicode", "ZEP PostgreSQL Unicode", pg + ["Database=" + utf8, "BoolsAsChar=0"]),
        ("zep_pg_declare", "ZEP PostgreSQL", pg + ["Database=" + utf8, "BoolsAsChar=0", "UseDeclareFetch=1",
                                                   "Fetch=1"]),
        ("zep_pg_bytes", "ZEP PostgreSQL", pg + ["Database=" + bytes_db,
                                                 "ConnSettings=set client_encoding to 'SQL_ASCII'"]),
    ]
    lines = []
    for name, driver, settings in sources:
        lines += ["[%s]" % name, "Driver=" + driver] + settings + [""]
    return "\n".join(lines)


def connection_base(directory, source):
    """A connection string that names the driver file, up to its password
    (which comes last: "Password=" and the password complete it); "admin"
    reaches the server's own database, where databases are made."""
    if source == "sqlite":
        with open(os.path.join(directory, "data_dir")) as f:
            return "DRIVER=%s;Database=%s;Timeout=5000;" % (SQLITE_DRIVER, os.path.join(f.read(), SQLITE_FILE))
    utf8, _ = database_names(directory)
    return ("DRIVER=%s;Servername=127.0.0.1;Port=%s;Username=%s;Database=%s;CommLog=0;Debug=0;"
            % (PG_DRIVER, os.environ.get("ZEP_PG_PORT", "0"), PG_USER, "postgres" if source == "admin" else utf8))


def database_statements(directory):
    """What makes and what drops each of the run's PostgreSQL databases:
    {"utf8": (make, drop), "bytes": (make, drop)}."""
    utf8, bytes_db = database_names(directory)
    makes = {"utf8": 'create database "%s" template template0 encoding \'UTF8\'' % utf8,
             "bytes": 'create database "%s" template template0 encoding \'SQL_ASCII\' lc_collate \'C\' '
                      'lc_ctype \'C\'' % bytes_db}
    return {kind: (makes[kind], 'drop database if exists "%s" with (force)' % name)
            for kind, name in (("utf8", utf8), ("bytes", bytes_db))}


def database_names(directory):
    """A prefix of the run's own: the directory's name, which is unique."""
    base = "".join(c if c.isalnum() else "_" for c in os.path.basename(os.path.abspath(directory)).lower())
    return "zep_%s_utf8" % base, "zep_%s_bytes" % base


def make_sources(directory, data_dir, postgres=True):
    """Writes the ini files into `directory` (the SQLite file into
    `data_dir`) and, unless told not to, makes the PostgreSQL databases; the
    environment a program needs to find the sources."""
    os.makedirs(directory, exist_ok=True)
    os.makedirs(data_dir, exist_ok=True)
    utf8, bytes_db = database_names(directory)
    with open(os.path.join(directory, "odbcinst.ini"), "w") as f:
        f.write(odbcinst_ini())
    with open(os.path.join(directory, "odbc.ini"), "w") as f:
        f.write(odbc_ini(os.path.abspath(data_dir), utf8, bytes_db))
    with open(os.path.join(directory, "data_dir"), "w") as f:
        f.write(os.path.abspath(data_dir))
    for source in ("sqlite", "pg", "admin"):
        with open(os.path.join(directory, "connection." + source), "w") as f:
            f.write(connection_base(directory, source))
    # For a program that makes the databases itself: kind, TAB, what makes
    # it, TAB, what drops it.
    with open(os.path.join(directory, "databases.sql"), "w") as f:
        for kind, (make, drop) in sorted(database_statements(directory).items()):
            f.write("%s\t%s\t%s\n" % (kind, make, drop))
    # The file exists before the site is handed to the web server's user.
    open(os.path.join(data_dir, SQLITE_FILE), "ab").close()
    if postgres:
        make_databases(directory)
    return {"ODBCSYSINI": os.path.abspath(directory)}


def make_databases(directory, which=("utf8", "bytes")):
    """Makes the PostgreSQL databases of the kinds named (utf8, bytes) that
    do not exist yet."""
    path = os.path.join(directory, NAMES_FILE)
    made = []
    if os.path.exists(path):
        with open(path) as f:
            made = f.read().split()
    statements = database_statements(directory)
    wanted = [kind for kind in which if kind not in made]
    if wanted:
        psql(*[statements[kind][0] for kind in wanted])
        with open(path, "w") as f:
            f.write("".join(kind + "\n" for kind in made + wanted))


def source_rows(directory, source, sql):
    """What the command-line client prints for a query on one source."""
    if source == "sqlite":
        with open(os.path.join(directory, "data_dir")) as f:
            return sqlite_rows(os.path.join(f.read(), SQLITE_FILE), sql)
    utf8, bytes_db = database_names(directory)
    if source == "pg":
        return pg_rows(utf8, sql)
    if source == "pg_bytes":
        return pg_rows(bytes_db, sql, "SQL_ASCII")
    raise ValueError("unknown source: " + source)


def drop_sources(directory):
    path = os.path.join(directory, NAMES_FILE)
    if not os.path.exists(path):
        return
    with open(path) as f:
        made = f.read().split()
    statements = database_statements(directory)
    psql(*[statements[kind][1] for kind in made])
    os.remove(path)


def main():
    args = sys.argv[1:]
    if len(args) == 3 and args[0] == "create":
        make_sources(args[1], args[2], postgres=False)
    elif len(args) >= 2 and args[0] == "databases":
        make_databases(args[1], args[2:] or ("utf8", "bytes"))
    elif len(args) == 4 and args[0] == "rows":
        sys.stdout.buffer.write(source_rows(args[1], args[2], args[3]))
    elif len(args) == 2 and args[0] == "drop":
        drop_sources(args[1])
    else:
        sys.stderr.write(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    try:
        main()
    except RuntimeError as e:
        sys.stderr.write(str(e) + "\n")
        sys.exit(1)
