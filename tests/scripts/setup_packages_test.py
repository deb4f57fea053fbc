#!/usr/bin/env python3
"""scripts/setup against stand-ins of dpkg-query, apt-get, systemctl and
sudo: each command's package set installs only what is missing; a service
that a newly installed package carries is not started while apt-get runs and
is disabled afterwards, while a service that was there and enabled before
stays enabled and running, and none is ever stopped.

The stand-ins keep a machine's state in files: the installed packages, each
package's files and dependencies, the enabled units, the running services
and a log of every apt-get and systemctl call. The stand-in apt-get asks the
policy file, as invoke-rc.d does, whether each service it installs may
start: without one, or when it does not answer 101, it starts.
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SETUP = os.path.join(TOP, "scripts", "setup")

DPKG_QUERY = r"""#!/bin/sh
# -W -f=FORMAT [PACKAGE] and -L PACKAGE over $STATE.
state=$STATE
if [ "$1" = "-L" ]; then
  [ -f "$state/files/$2" ] || exit 1
  cat "$state/files/$2"
  exit 0
fi
if [ $# -ge 3 ]; then
  grep -qx "$3" "$state/installed" || exit 1
  printf 'install ok installed'
  exit 0
fi
while read -r p; do printf '%s\tinstall ok installed\n' "$p"; done < "$state/installed"
"""

APT_GET = r"""#!/bin/sh
# update; install -y -q PACKAGE...: each package and its dependencies
# become installed, and their units enabled, as the packages' scripts do;
# a unit's service starts when the policy file allows it.
state=$STATE
echo "apt-get $*" >> "$state/log"
[ "$1" = "update" ] && exit 0
shift
add() {
  grep -qx "$1" "$state/installed" && return 0
  [ -f "$state/fail/$1" ] && { echo "cannot install $1" >&2; exit 100; }
  echo "$1" >> "$state/installed"
  if [ -f "$state/deps/$1" ]; then
    for d in $(cat "$state/deps/$1"); do add "$d"; done
  fi
  if [ -f "$state/files/$1" ]; then
    for unit in $(grep '/systemd/system/' "$state/files/$1" | sed 's|.*/||'); do
      case "$unit" in *@*) continue ;; esac
      echo "$unit" >> "$state/enabled"
      # No policy file, or one that does not answer 101: the service starts.
      answer=0
      [ -x "$ZEP_POLICY_RC_D" ] && { "$ZEP_POLICY_RC_D" "${unit%.*}" start || answer=$?; }
      if [ "$answer" -ne 101 ]; then echo "$unit" >> "$state/running"; fi
    done
  fi
}
for p in "$@"; do
  case "$p" in -*) continue ;; esac
  add "$p"
done
"""

SYSTEMCTL = r"""#!/bin/sh
state=$STATE
echo "systemctl $*" >> "$state/log"
case "$1" in
  list-unit-files)
    sort -u "$state/enabled" | while read -r u; do printf '%s enabled enabled\n' "$u"; done ;;
  disable)
    unit=$3
    grep -vx "$unit" "$state/enabled" > "$state/enabled.new" || true
    mv "$state/enabled.new" "$state/enabled" ;;
  *)
    exit 1 ;;
esac
"""

SUDO = """#!/bin/sh
exec "$@"
"""

# Packages with the files and dependencies their Debian packages have.
UNITS = {
    "lighttpd": ["/lib/systemd/system/lighttpd.service", "/usr/sbin/lighttpd"],
    "apache2": ["/lib/systemd/system/apache2.service", "/lib/systemd/system/apache-htcacheclean.service",
                "/lib/systemd/system/apache2@.service"],
    "postgresql-common": ["/lib/systemd/system/postgresql.service", "/lib/systemd/system/postgresql@.service"],
}
DEPS = {
    "postgresql": ["postgresql-15"],
    "postgresql-15": ["postgresql-common"],
    "apache2": ["apache2-bin"],
}
TOOLCHAIN = ["g++", "make", "cmake", "python3"]
# What each command must and must not install.
WANTED = {
    "serve": (TOOLCHAIN + ["lighttpd"], None),
    "test": (TOOLCHAIN + ["libgtest-dev", "clang", "lighttpd", "apache2", "postgresql", "unixodbc-dev"],
             ["php-cgi", "wrk", "lua5.4"]),
    "bench": (TOOLCHAIN + ["libsqlite3-dev", "php-cgi", "php-cli", "lua5.4", "wrk", "lighttpd", "curl"],
              ["libgtest-dev", "clang", "apache2", "postgresql"]),
}
# What a shell script needs besides the stand-ins, for a PATH without
# systemctl.
TOOLS = ["sh", "awk", "sort", "comm", "grep", "sed", "mktemp", "install", "rm", "cat", "id", "mv", "printf"]


def write_script(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)


class Machine:
    """A machine of stand-ins: `installed` packages, `enabled` units and
    `running` services before the set-up runs."""

    def __init__(self, root, installed, enabled=(), running=(), systemctl=True, policy=None, failing=()):
        self.root = root
        self.state = os.path.join(root, "state")
        self.bin = os.path.join(root, "bin")
        for d in (self.state, self.bin, os.path.join(self.state, "files"), os.path.join(self.state, "deps"),
                  os.path.join(self.state, "fail")):
            os.makedirs(d)
        self.policy = os.path.join(root, "policy-rc.d")
        if policy is not None:
            write_script(self.policy, policy)
        self._write("installed", installed)
        self._write("enabled", enabled)
        self._write("running", running)
        self._write("log", [])
        for p, files in UNITS.items():
            self._write(os.path.join("files", p), files)
        for p, deps in DEPS.items():
            self._write(os.path.join("deps", p), deps)
        for p in failing:
            self._write(os.path.join("fail", p), [])
        write_script(os.path.join(self.bin, "dpkg-query"), DPKG_QUERY)
        write_script(os.path.join(self.bin, "apt-get"), APT_GET)
        write_script(os.path.join(self.bin, "sudo"), SUDO)
        if systemctl:
            write_script(os.path.join(self.bin, "systemctl"), SYSTEMCTL)
        for tool in TOOLS:
            os.symlink(shutil.which(tool), os.path.join(self.bin, tool))

    def _write(self, name, lines):
        with open(os.path.join(self.state, name), "w") as f:
            f.write("".join(line + "\n" for line in lines))

    def lines(self, name):
        with open(os.path.join(self.state, name)) as f:
            return [line for line in f.read().split("\n") if line]

    def setup(self, *args):
        env = {"PATH": self.bin, "STATE": self.state, "ZEP_POLICY_RC_D": self.policy,
               "TMPDIR": self.root}
        return subprocess.run(["sh", SETUP] + list(args), env=env, capture_output=True, text=True)


class SetupPackages(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="zep-setup-test.")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def machine(self, name, installed, **kw):
        return Machine(os.path.join(self.dir, name), installed, **kw)

    def installed_calls(self, m):
        return [line for line in m.lines("log") if line.startswith("apt-get install")]

    def test_each_command_installs_its_own_set_and_only_what_is_missing(self):
        for command, (wanted, unwanted) in WANTED.items():
            with self.subTest(command=command):
                m = self.machine(command, ["g++", "make"])
                r = m.setup(command)
                self.assertEqual(r.returncode, 0, r.stderr)
                calls = self.installed_calls(m)
                self.assertEqual(len(calls), 1, calls)
                asked = calls[0].split()[4:]
                self.assertNotIn("g++", asked)
                self.assertNotIn("make", asked)
                if unwanted is None:
                    # Serving installs the toolchain and the web server, nothing else.
                    self.assertEqual(sorted(asked + ["g++", "make"]), sorted(wanted))
                else:
                    self.assertLessEqual(set(wanted) - {"g++", "make"}, set(asked))
                    self.assertFalse(set(unwanted) & set(asked))

    def test_a_second_run_installs_nothing(self):
        m = self.machine("twice", [])
        first = m.setup("test")
        self.assertEqual(first.returncode, 0, first.stderr)
        log_after_first = m.lines("log")
        second = m.setup("test")
        self.assertEqual(second.returncode, 0, second.stderr)
        self.assertEqual(second.stdout, "")
        self.assertEqual(m.lines("log"), log_after_first)

    def test_new_services_neither_start_nor_stay_enabled(self):
        m = self.machine("fresh", TOOLCHAIN)
        r = m.setup("test")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(m.lines("running"), [])
        self.assertEqual(m.lines("enabled"), [])
        disabled = sorted(line.split()[-1] for line in m.lines("log") if line.startswith("systemctl disable"))
        # Templates have no instance of their own to disable.
        self.assertEqual(disabled, ["apache-htcacheclean.service", "apache2.service", "lighttpd.service",
                                    "postgresql.service"])
        self.assertFalse(os.path.exists(m.policy), "the policy file the set-up wrote is left behind")

    def test_a_service_there_before_keeps_running_and_enabled(self):
        m = self.machine("before", ["g++", "make", "cmake", "python3", "apache2", "apache2-bin"],
                         enabled=["apache2.service"], running=["apache2.service"])
        r = m.setup("test")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(m.lines("enabled"), ["apache2.service"])
        self.assertEqual(m.lines("running"), ["apache2.service"])
        calls = [line for line in m.lines("log") if line.startswith("systemctl")]
        self.assertFalse([c for c in calls if "stop" in c or "apache2" in c], calls)

    def test_a_policy_file_there_before_is_used_and_kept(self):
        refusing = "#!/bin/sh\n# the machine's own\nexit 101\n"
        m = self.machine("policy", ["g++", "make", "cmake", "python3"], policy=refusing)
        r = m.setup("serve")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(m.lines("running"), [])
        with open(m.policy) as f:
            self.assertEqual(f.read(), refusing)

    def test_without_systemctl_services_still_do_not_start(self):
        m = self.machine("no-systemd", ["g++", "make", "cmake", "python3"], systemctl=False)
        r = m.setup("serve")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(m.lines("running"), [])
        self.assertFalse(os.path.exists(m.policy))

    def test_a_failed_install_fails_and_disables_what_it_installed(self):
        m = self.machine("failing", ["g++", "make", "cmake", "python3"], failing=["curl"])
        r = m.setup("bench")
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("lighttpd", m.lines("installed"))
        self.assertEqual(m.lines("enabled"), [])
        self.assertEqual(m.lines("running"), [])
        self.assertFalse(os.path.exists(m.policy))

    def test_an_unknown_command_is_refused(self):
        m = self.machine("unknown", [])
        for args in ((), ("lighttpd",)):
            with self.subTest(args=args):
                r = m.setup(*args)
                self.assertEqual(r.returncode, 2)
                self.assertIn("usage: scripts/setup serve|test|bench", r.stderr)
        self.assertEqual(m.lines("log"), [])


if __name__ == "__main__":
    sys.exit(unittest.main())
