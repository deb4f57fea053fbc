"""What the scripts that check a page against Python share: the library
module, the page's helper routines, serving a page with its cases as form
fields, pages run to their end or stopped with SIGKILL, and the report of
the outcome.

The helper routines (xBase, appended to a page after its own code):
  W(text, n)   the n-th word of a case, words separated by "~"
  N(x)         a number as digits, without decimals or blanks
  T(l)         "T" or "F"
  CODES(s)     the ASC() codes of a text, each followed by "."
  OUT(x)       writes the text x and "|"
"""
import os
import resource
import signal
import subprocess
import sys
import time
import urllib.parse

import run_case

LIBRARY = b"<%\nPROCEDURE USEREXIT\nRETURN\n%>"

HELPERS = b"""<%
FUNCTION W
PARAMETERS text, n
LOCAL at
DO WHILE n > 1
  at := AT("~", text)
  text := SUBSTR(text, at + 1)
  n := n - 1
ENDDO
at := AT("~", text)
IF at > 0
  text := LEFT(text, at - 1)
ENDIF
RETURN text

FUNCTION N
PARAMETERS x
RETURN LTRIM(STR(x, 20))

FUNCTION T
PARAMETERS l
RETURN IIF(l, "T", "F")

FUNCTION CODES
PARAMETERS s
LOCAL r, i
r := ""
FOR i = 1 TO LEN(s)
  r := r + LTRIM(STR(ASC(SUBSTR(s, i, 1)))) + "."
NEXT
RETURN r

PROCEDURE OUT
PARAMETERS x
?? HTML x + "|"
RETURN
%>"""


def results(run):
    """The texts a page wrote, each ended by "|", from its response."""
    return run_case.response_body(run.stdout).decode("latin-1").split("|")


def serve_fields(root, cgi, www, page, values, **request):
    """Serves the page with each value as one POST field; its results."""
    body = "&".join("f%d=%s" % (i, urllib.parse.quote(v, safe="")) for i, v in enumerate(values)).encode()
    run = run_case.run_request(root, cgi, www, page, "POST", body=body, **request)
    if run.returncode != 0 or run.stderr:
        raise AssertionError("status %d: %r" % (run.returncode, run.stderr))
    return results(run)


def site_of_pages(root, pages, zepserver, zeporb):
    """A site under `root` whose pages are `pages` (name -> source) with the
    plain library, and a directory of its own for TMPDIR: (cgi, www, data,
    tmp)."""
    files = dict(pages)
    files["library.prg"] = LIBRARY
    cgi, zep, www = run_case.build_site_of(root, files, zepserver, zeporb)
    tmp = os.path.join(root, "tmp")
    os.mkdir(tmp)
    return cgi, www, os.path.join(zep, "data"), tmp


def start_page(root, cgi, www, page, tmp, preexec_fn=None):
    """zepserver started on the page (GET, no query) with TMPDIR `tmp`."""
    env = {"PATH": "/usr/bin:/bin", "REQUEST_METHOD": "GET", "QUERY_STRING": "", "PATH_INFO": "/" + page,
           "PATH_TRANSLATED": os.path.join(www, page), "REMOTE_ADDR": "127.0.0.1", "TMPDIR": tmp}
    return subprocess.Popen([os.path.join(cgi, "zepserver")], env=env, cwd=root, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=preexec_fn)


def serve_page(root, cgi, www, page, tmp, preexec_fn=None):
    """The page's whole response and how long it took."""
    began = time.monotonic()
    p = start_page(root, cgi, www, page, tmp, preexec_fn)
    out, _ = p.communicate(timeout=run_case.REQUEST_SECONDS)
    return out, time.monotonic() - began


def small_files(limit=1 << 20):
    """A preexec_fn for a disk that is full past `limit` bytes a file: writes
    beyond it fail (SIGXFSZ ignored) instead of ending the process."""
    def apply():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    return apply


def killed_after(root, cgi, www, page, tmp, seconds):
    """Starts the page and kills it with SIGKILL after `seconds`: True when
    it was killed before it ended by itself."""
    p = start_page(root, cgi, www, page, tmp)
    time.sleep(seconds)
    p.send_signal(signal.SIGKILL)
    p.communicate()
    return p.returncode == -signal.SIGKILL


def finish(failures, passed="passed"):
    if failures:
        print("FAILED (%d):\n%s" % (len(failures), "\n".join(failures[:40])))
        sys.exit(1)
    print(passed)
