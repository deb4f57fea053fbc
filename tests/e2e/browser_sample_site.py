#!/usr/bin/env python3
"""The sample site as a visitor meets it: headless Chromium, driven by
chromedriver over WebDriver, loads every sample page through a real web
server, types accented text into the forms, submits them and checks what the
pages show; it writes a screenshot of each page into the build folder.

Run as browser_sample_site.py ZEPSERVER ZEPORB lighttpd|apache BUILD_DIR.
The screenshots go to BUILD_DIR/browser/<server>/.
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_case  # noqa: E402
import web_servers  # noqa: E402

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--window-size=1000,900"]
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"
WAIT_SECONDS = 30

# Typed into the forms: letters code page 860 has and characters it lacks.
TYPED_NAME = "São Paulo, €10 — it’s £5"
# The page holds the field in code page 860, the missing characters as the
# references the browser sent, and writes it escaped: it shows the text the
# field holds.
SHOWN_NAME = "São Paulo, &#8364;10 &#8212; it&#8217;s £5"
GUEST = "Ana Conceição"
MESSAGE = "Olá, Müller!\n<b>two</b> lines"


class WebDriver:
    """A chromedriver process and one browser session, over plain HTTP."""

    def __init__(self, profile):
        self.port = web_servers.free_port()
        self.process = subprocess.Popen([CHROMEDRIVER, "--port=%d" % self.port], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            try:
                self.call("GET", "/status")
                break
            except (urllib.error.URLError, ConnectionError):
                if time.monotonic() > deadline or self.process.poll() is not None:
                    raise RuntimeError("chromedriver did not start")
                time.sleep(0.1)
        options = {"binary": CHROMIUM, "args": CHROMIUM_FLAGS + ["--user-data-dir=" + profile]}
        answer = self.call("POST", "/session", {"capabilities": {"alwaysMatch": {
            "browserName": "chrome", "goog:chromeOptions": options}}})
        self.session = "/session/" + answer["sessionId"]

    def call(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request("http://127.0.0.1:%d%s" % (self.port, path), data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=60) as response:
                return json.loads(response.read())["value"]
        except urllib.error.HTTPError as e:
            raise RuntimeError("%s %s: %s" % (method, path, e.read().decode("utf-8", "replace")))

    def do(self, method, path="", body=None):
        return self.call(method, self.session + path, body)

    def open(self, url):
        self.do("POST", "/url", {"url": url})

    def find(self, css):
        return self.do("POST", "/element", {"using": "css selector", "value": css})[ELEMENT]

    def finds(self, css):
        return [e[ELEMENT] for e in self.do("POST", "/elements", {"using": "css selector", "value": css})]

    def text(self, css):
        return self.do("GET", "/element/%s/text" % self.find(css))

    def type(self, css, text):
        element = self.find(css)
        self.do("POST", "/element/%s/clear" % element, {})
        self.do("POST", "/element/%s/value" % element, {"text": text})

    def click(self, css):
        self.do("POST", "/element/%s/click" % self.find(css), {})

    def script(self, source):
        return self.do("POST", "/execute/sync", {"script": source, "args": []})

    def wait_for_title(self, title):
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            if self.script("return document.readyState") == "complete" and self.do("GET", "/title") == title:
                return True
            time.sleep(0.1)
        return False

    def screenshot(self, path):
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.do("GET", "/screenshot")))

    def close(self):
        try:
            self.do("DELETE")
        finally:
            self.process.terminate()
            self.process.wait(timeout=10)


def check_page(browser, base, shots, failures, name, title, checks, action=None, next_title=None):
    """Opens a page, checks what it shows and takes its screenshot; with an
    action (a form filled in and sent), the page it leads to as well. False
    when a page did not come."""
    browser.open(base + name)
    if not browser.wait_for_title(title):
        failures.append("%s: title %r, not %r:\n%s" % (name, browser.do("GET", "/title"), title,
                                                      browser.text("body")))
        return False
    if browser.script("return document.characterSet") != "UTF-8":
        failures.append("%s: read as %s" % (name, browser.script("return document.characterSet")))
    browser.screenshot(os.path.join(shots, (name or "index.zep").replace(".zep", ".png")))
    if action is None:
        body = browser.text("body")
        for text in checks:
            if text not in body:
                failures.append("%s does not show %r:\n%s" % (name, text, body))
        return True
    action(browser)
    if not browser.wait_for_title(next_title):
        failures.append("%s: the form led to %r" % (name, browser.do("GET", "/title")))
        return False
    browser.screenshot(os.path.join(shots, name.replace(".zep", "-sent.png")))
    body = browser.text("body")
    for text in checks:
        if text not in body:
            failures.append("%s, once sent, does not show %r:\n%s" % (name, text, body))
    return True


def greet(browser):
    browser.type("input[name=name]", TYPED_NAME)
    browser.click("select[name=times] option:nth-child(2)")
    browser.click("input[type=submit]")


def sign(browser):
    browser.type("input[name=name]", GUEST)
    browser.type("textarea[name=message]", MESSAGE)
    browser.click("input[type=submit]")


def main():
    zepserver, zeporb = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    server, build = sys.argv[3], os.path.abspath(sys.argv[4])
    for program in (CHROMIUM, CHROMEDRIVER):
        if not os.access(program, os.X_OK):
            print("FAILED: %s is missing (scripts/setup installs chromium and chromium-driver)" % program)
            sys.exit(1)
    shots = os.path.join(build, "browser", server)
    shutil.rmtree(shots, ignore_errors=True)
    os.makedirs(shots)
    failures = []
    # The site's own folder is handed to the server's user; the case and the
    # browser's profile lie elsewhere.
    with tempfile.TemporaryDirectory(prefix="zepbrowser") as site, \
            tempfile.TemporaryDirectory(prefix="zepbrowsercase") as work:
        case = os.path.join(work, "case")
        os.makedirs(case)
        with open(os.path.join(case, "site"), "w") as f:
            f.write("examples/site\n")
        run_case.build_site(site, case, zepserver, zeporb)
        with web_servers.serving(server, site, {}) as web:
            base = "http://127.0.0.1:%d/" % web.port
            browser = WebDriver(os.path.join(work, "profile"))
            try:
                pages = [
                    ("", "A zep sample site", ["Six times seven is 42, and the letters \"zep\" are inside"]),
                    ("tables.zep", "Tables", ["× 1 2 3 4 5 6", "6 6 12 18 24 30 36", "five three one"]),
                    ("scopes.zep", "Scopes", ["give 1, 2 and 3.", "is now 3.",
                                              "is still 1; b, passed by reference with @, is now 11."]),
                    ("oops.zep", "An error", ["Sorry, this page stopped.", "type conflict: <NUM> + <CHR>"]),
                    ("greet.zep", "Greeting", ["Hello, %s!\nHello, %s!" % (SHOWN_NAME, SHOWN_NAME)],
                     greet, "Hello"),
                    ("guestbook.zep", "Guest book", ["The form sent 2 fields:", "NAME " + GUEST,
                                                     "MESSAGE " + MESSAGE], sign, "Thank you"),
                ]
                for page in pages:
                    if not check_page(browser, base, shots, failures, *page):
                        break
            finally:
                browser.close()
    run_case.report(failures, "passed: screenshots in " + shots)


if __name__ == "__main__":
    main()
