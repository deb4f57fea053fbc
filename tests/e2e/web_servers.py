"""Starts lighttpd or Apache on a free 127.0.0.1 port for one test site and
sends requests to it with curl, so that a page runs exactly as a real web
server starts zepserver.

A site is the tree that run_case.build_site lays out:
  ROOT/www        the document root
  ROOT/cgi-bin    zepserver with its zepserver.cfg and zepserver.orb
  ROOT/zep        ZEPDir: bin/zeporb, cache, log, data
The server's own configuration, error log, pid file, sockets and password
files go into ROOT/server, so nothing of the system's web server set-up is
used or touched. Both servers deny /private/ and ask for a password (AUTH)
below /admin/.
Both servers run as the current user; a test run as root hands the site to
the user "nobody", since Apache refuses to run its children as root.
"""
import base64
import contextlib
import grp
import hashlib
import os
import pwd
import re
import shutil
import socket
import subprocess
import sys
import time

SERVERS = ("lighttpd", "apache")
# The user and password of /admin/, which both servers protect.
AUTH = "zep:secret"
APACHE_MODULES = "/usr/lib/apache2/modules"
SERVER_USER = "nobody"
SERVER_GROUP = "nogroup"
START_SECONDS = 15
# ctest reports a test that exits with this status as skipped.
SKIPPED = 77


def exit_when_not_served(case, server):
    """A case marked not_served is skipped through the web servers, with its reason."""
    marker = os.path.join(case, "not_served")
    if server and os.path.exists(marker):
        with open(marker) as f:
            print("not served: " + " ".join(f.read().split()))
        sys.exit(SKIPPED)


@contextlib.contextmanager
def serving(server, root, env):
    """The named server serving the site under root, or None for a direct run."""
    if not server:
        yield None
        return
    with WebServer(server, root, env) as web:
        yield web


def end_process(process):
    """Ends a process the test started: SIGTERM, and SIGKILL when it has not
    gone within ten seconds."""
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def program(name):
    """A server program, also where /usr/sbin is not on the PATH."""
    return shutil.which(name) or shutil.which(name, path="/usr/sbin:/usr/local/sbin") or name


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def lighttpd_config(root, port, env):
    www, cgi = os.path.join(root, "www"), os.path.join(root, "cgi-bin")
    zepserver = os.path.join(cgi, "zepserver")
    lines = [
        'server.document-root = "%s"' % www,
        'server.bind = "127.0.0.1"',
        "server.port = %d" % port,
        'server.errorlog = "%s"' % os.path.join(root, "server", "error.log"),
        'server.modules = ("mod_access", "mod_auth", "mod_authn_file", "mod_setenv", "mod_cgi")',
        'index-file.names = ("index.zep")',
        'mimetype.assign = (".html" => "text/html", ".txt" => "text/plain")',
        # cgi.assign matches its extension with case, but zepserver takes a
        # page in any case: "Page.ZEP" must run, not go out as its source.
        '$HTTP["url"] =~ "(?i)\\.zep$" { cgi.assign = ("" => "%s") }' % zepserver,
        '$HTTP["url"] =~ "^/private/" { url.access-deny = ("") }',
        'auth.backend = "plain"',
        'auth.backend.plain.userfile = "%s"' % os.path.join(root, "server", "users"),
        '$HTTP["url"] =~ "^/admin/" { auth.require = ("" => ("method" => "basic", "realm" => "admin", '
        '"require" => "valid-user")) }',
    ]
    if env:
        pairs = ", ".join('"%s" => "%s"' % (k, v) for k, v in sorted(env.items()))
        lines.append("setenv.add-environment = (%s)" % pairs)
    if os.geteuid() == 0:
        lines += ['server.username = "%s"' % SERVER_USER, 'server.groupname = "%s"' % SERVER_GROUP]
    return "\n".join(lines) + "\n"


def apache_base_config(root, port, env):
    """Apache serving the site's document root, with nothing of zepserver."""
    www, own = os.path.join(root, "www"), os.path.join(root, "server")
    modules = ["mpm_event", "authz_core", "authn_core", "authn_file", "authz_user", "auth_basic", "mime", "alias",
               "dir", "env", "cgid", "actions"]
    lines = ["LoadModule %s_module %s/mod_%s.so" % (m, APACHE_MODULES, m) for m in modules]
    lines += [
        'ServerRoot "%s"' % own,
        "ServerName 127.0.0.1",
        "Listen 127.0.0.1:%d" % port,
        'DefaultRuntimeDir "%s"' % own,
        'PidFile "%s"' % os.path.join(own, "apache.pid"),
        'ErrorLog "%s"' % os.path.join(own, "error.log"),
        "LogLevel warn",
        'Mutex file:%s default' % own,
        'ScriptSock "%s"' % os.path.join(own, "cgid.sock"),
        "TypesConfig /dev/null",
        "AddType text/html .html",
        "AddType text/plain .txt",
        'DocumentRoot "%s"' % www,
        "<Directory />",
        "  AllowOverride None",
        "  Require all denied",
        "</Directory>",
        '<Directory "%s">' % www,
        "  Options None",
        "  Require all granted",
        "</Directory>",
        '<Directory "%s">' % os.path.join(www, "private"),
        "  Require all denied",
        "</Directory>",
        '<Directory "%s">' % os.path.join(www, "admin"),
        "  AuthType Basic",
        '  AuthName "admin"',
        '  AuthUserFile "%s"' % os.path.join(own, "users.htpasswd"),
        "  Require valid-user",
        "</Directory>",
    ]
    lines += ['SetEnv %s "%s"' % (k, v) for k, v in sorted(env.items())]
    if os.geteuid() == 0:
        lines += ["User %s" % SERVER_USER, "Group %s" % SERVER_GROUP]
    return "\n".join(lines) + "\n"


def apache_config(root, port, env):
    cgi = os.path.join(root, "cgi-bin")
    lines = [
        "DirectoryIndex index.zep",
        # Only the program itself is mapped, never the configuration beside it.
        'ScriptAlias /cgi-bin/zepserver "%s"' % os.path.join(cgi, "zepserver"),
        '<Directory "%s">' % cgi,
        "  Require all granted",
        "</Directory>",
        # The handler URL serves only the redirect from a page: called
        # directly it would run any file past the document root's rules.
        '<Location "/cgi-bin/zepserver">',
        "  Require env REDIRECT_STATUS",
        "</Location>",
        # Only names that end in .zep are pages: AddHandler would also hand
        # over "notes.zep.txt".
        '<FilesMatch "\\.[Zz][Ee][Pp]$">',
        "  SetHandler zep-page",
        "</FilesMatch>",
        "Action zep-page /cgi-bin/zepserver",
    ]
    return apache_base_config(root, port, env) + "\n".join(lines) + "\n"


def write_users(own):
    """The one user of the password-protected /admin/ of both servers."""
    user, password = AUTH.split(":", 1)
    with open(os.path.join(own, "users"), "w") as f:
        f.write(AUTH + "\n")
    digest = base64.b64encode(hashlib.sha1(password.encode()).digest()).decode()
    with open(os.path.join(own, "users.htpasswd"), "w") as f:
        f.write("%s:{SHA}%s\n" % (user, digest))


def hand_to_server_user(root):
    """Run as root, the servers' children are "nobody": they get the site."""
    if os.geteuid() != 0:
        return
    uid, gid = pwd.getpwnam(SERVER_USER).pw_uid, grp.getgrnam(SERVER_GROUP).gr_gid
    for top, dirs, files in os.walk(root):
        for name in [top] + [os.path.join(top, n) for n in dirs + files]:
            os.lchown(name, uid, gid)


class WebServer:
    """One server process serving the site under root; use it with `with`."""

    def __init__(self, name, root, env=None, config=None):
        """`config`, when given, makes the server's configuration from the
        site's root, the port and the environment in place of the usual one."""
        if name not in SERVERS:
            raise ValueError("unknown web server: " + name)
        self.name, self.root, self.env = name, root, env or {}
        self.config = config
        self.process = None
        self.port = 0

    def __enter__(self):
        own = os.path.join(self.root, "server")
        os.makedirs(own, exist_ok=True)
        write_users(own)
        hand_to_server_user(self.root)
        for attempt in range(3):
            self.port = free_port()
            conf = os.path.join(own, self.name + ".conf")
            maker = self.config or (lighttpd_config if self.name == "lighttpd" else apache_config)
            with open(conf, "w") as f:
                f.write(maker(self.root, self.port, self.env))
            argv = ([program("lighttpd"), "-D", "-f", conf] if self.name == "lighttpd"
                    else [program("apache2"), "-f", conf, "-X"])
            with open(os.path.join(own, "start.log"), "ab") as start_log:
                self.process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                                stderr=start_log)
            if self.wait_ready():
                return self
            self.stop()
        raise RuntimeError("%s did not start:\n%s" % (self.name, self.error_log()))

    def __exit__(self, *exc):
        self.stop()

    def wait_ready(self):
        deadline = time.monotonic() + START_SECONDS
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                return False
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                    pass
                # A server that lost the port to another test's ends at once;
                # the one that answered was then not this one.
                time.sleep(0.05)
                return self.process.poll() is None and self.wait_cgi_daemon(deadline)
            except OSError:
                time.sleep(0.02)
        return False

    def wait_cgi_daemon(self, deadline):
        """Apache's CGI daemon makes its socket as root and only then hands
        it to the server user: a request in between fails with 503. Waits
        until the socket is there (and the server user's when run as root);
        a configuration without the daemon goes on at the deadline."""
        if self.name != "apache":
            return True
        # The daemon adds its process number to the configured name.
        own = os.path.join(self.root, "server")
        uid = pwd.getpwnam(SERVER_USER).pw_uid if os.geteuid() == 0 else None
        while time.monotonic() < deadline:
            try:
                for name in os.listdir(own):
                    if name.startswith("cgid.sock") and (uid is None or os.stat(os.path.join(own, name)).st_uid == uid):
                        return self.process.poll() is None
            except OSError:
                pass
            time.sleep(0.02)
        return self.process.poll() is None

    def stop(self):
        if self.process:
            end_process(self.process)
        self.process = None

    def error_log(self, started=True):
        texts = []
        for name in ("start.log", "error.log"):
            path = os.path.join(self.root, "server", name)
            if os.path.exists(path):
                with open(path, "rb") as f:
                    texts += f.read().decode("latin-1").splitlines(True)
        # The notice of a normal start is no news.
        return "".join(t for t in texts if started or "server started" not in t)

    def request(self, path, method="GET", query="", body=b"", auth=None):
        """Sends one request, with "user:password" when given; returns (HTTP
        status, response body)."""
        url = "http://127.0.0.1:%d/%s" % (self.port, path.lstrip("/"))
        if query:
            url += "?" + query
        argv = ["curl", "-s", "-g", "--path-as-is", "-o", "-", "-w", "\n%{http_code}", "-X", method, url]
        if method == "POST":
            argv[1:1] = ["--data-binary", "@-", "-H", "Content-Type: application/x-www-form-urlencoded"]
        if auth:
            argv[1:1] = ["-u", auth]
        run = subprocess.run(argv, input=body, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        if run.returncode != 0:
            raise RuntimeError("curl failed (%d): %s" % (run.returncode, run.stderr.decode("latin-1")))
        data, _, status = run.stdout.rpartition(b"\n")
        return int(status), data

    def run(self, page, method, query, body):
        """A request for a page, shaped as the direct run's outcome: the
        HTTP status for the exit status, the body for the output, and what
        the server logged for standard error."""
        status, data = self.request(page, method, query, body)
        return subprocess.CompletedProcess([self.name, page], status, data,
                                           self.error_log(started=False).encode("latin-1"))

    def expectations(self, case, actual, expected, want_log):
        """What a case expects through a web server: (status, body, log).
        The server takes the header lines: the status is the one of the
        expected header's "Status:" line (200 without one). A file
        http_status holds the status of the server's own answer, where
        zepserver did not run and only the status is compared; a file
        http_status.<server> holds what one server answers differently."""
        for name in ("http_status." + self.name, "http_status"):
            path = os.path.join(case, name)
            if os.path.exists(path):
                with open(path) as f:
                    return int(f.read().strip()), actual, None
        status = 200
        if expected is not None and b"\r\n\r\n" in expected:
            header, expected = expected.split(b"\r\n\r\n", 1)
            found = re.match(rb"Status: (\d+) ", header)
            if found:
                status = int(found.group(1))
        return status, expected, want_log
