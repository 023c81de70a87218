#!/usr/bin/env python3
"""The web edition of the demo issue in a real browser (Debian's headless
Chromium, driven by its DevTools protocol over a pipe): the contents page
shows its picture pixel for pixel, a link's area leads to its page, the
panel's setup button to the setup page, the search box finds a word from
deep in the long story, and no request ever leaves the site's folder.

usage: web_browser.py TAVRIK-WEB DEMO-DIR
(TAVRIK_KEEP_BROWSER_WORK=1 keeps the site, the browser's log and its
network log in the work folder it names.)
"""
import base64
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

DEEP_WORD = "hedge"  # near the end of ARTS/keepers.TK2, on no other page
FAILURES = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        FAILURES.append(what)


def png_rgb(data):
    """The pixels of an 8-bit RGB or RGBA PNG as rows of (r, g, b)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG form"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = prev[i], prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return rows


class Chromium:
    """One headless Chromium with one page, spoken to over --remote-debugging-pipe."""

    def __init__(self, work):
        self.profile = os.path.join(work, "profile")
        self.netlog = os.path.join(work, "net-log.json")
        os.mkdir(self.profile)  # a new, empty profile
        to_child, self.out = os.pipe()
        self.inp, from_child = os.pipe()
        args = [shutil.which("chromium") or "chromium", "--headless", "--disable-gpu",
                "--no-first-run", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--user-data-dir=" + self.profile, "--remote-debugging-pipe",
                "--hide-scrollbars", "--force-color-profile=srgb", "--force-device-scale-factor=1",
                "--window-size=800,900", "--log-net-log=" + self.netlog, "about:blank"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")

        def pipes():  # the browser reads commands on fd 3 and answers on fd 4
            os.dup2(to_child, 3)
            os.dup2(from_child, 4)
            os.set_inheritable(3, True)  # a pipe already on 3 kept its close-on-exec
            os.set_inheritable(4, True)

        self.proc = subprocess.Popen(args, preexec_fn=pipes, close_fds=False,
                                     stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "chromium.log"), "w"))
        os.close(to_child)
        os.close(from_child)
        self.buffer, self.next_id, self.events, self.requested = b"", 0, [], []
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        for domain in ("Page", "Network", "Runtime"):
            self.call(domain + ".enable", session=True)

    def message(self, timeout):
        deadline = time.time() + timeout
        while b"\0" not in self.buffer:
            if time.time() > deadline:
                raise TimeoutError("no answer from the browser")
            chunk = os.read(self.inp, 1 << 16)
            if not chunk:
                raise EOFError("the browser went away")
            self.buffer += chunk
        text, self.buffer = self.buffer.split(b"\0", 1)
        m = json.loads(text)
        if m.get("method") == "Network.requestWillBeSent":
            self.requested.append(m["params"]["request"]["url"])
        return m

    def call(self, method, params=None, session=False, timeout=30):
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = self.session
        os.write(self.out, json.dumps(msg).encode() + b"\0")
        while True:
            m = self.message(timeout)
            if m.get("id") == self.next_id:
                if "error" in m:
                    raise RuntimeError(method + ": " + json.dumps(m["error"]))
                return m.get("result", {})
            self.events.append(m)

    def wait_event(self, method, timeout=30):
        deadline = time.time() + timeout
        while True:
            for i, e in enumerate(self.events):
                if e.get("method") == method:
                    del self.events[:i + 1]
                    return e
            self.events.append(self.message(max(0.1, deadline - time.time())))

    def js(self, expression):
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                           "awaitPromise": True}, session=True)
        if "exceptionDetails" in r:
            raise RuntimeError("script failed: " + json.dumps(r["exceptionDetails"]))
        return r["result"].get("value")

    def open(self, url):
        self.events = [e for e in self.events if e.get("method") != "Page.loadEventFired"]
        self.call("Page.navigate", {"url": url}, session=True)
        self.wait_event("Page.loadEventFired")

    def click(self, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                    "clickCount": 1}, session=True)

    def close(self):
        try:
            self.call("Browser.close", timeout=5)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def main():
    tool, demo = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="tavrik-web-browser-")
    browser = None
    try:
        site = os.path.join(work, "site")
        started = time.time()
        subprocess.run([tool, demo, site], check=True, stdout=subprocess.DEVNULL)
        print("the web edition of the demo issue written in %.2f s" % (time.time() - started))
        base = "file://" + site + "/"
        browser = Chromium(work)

        # The contents page shows the picture of the page, exactly.
        browser.open(base + "arts-menu.tk2.html")
        img = browser.js("(() => { const i = document.querySelector('img.picture');"
                         " const r = i.getBoundingClientRect();"
                         " return [i.complete, i.naturalWidth, i.naturalHeight, r.left, r.top]; })()")
        check(img[0] and img[1] == 640 and img[2] == 292, "the contents page's picture loaded: %r" % img)
        shot = browser.call("Page.captureScreenshot", {"format": "png", "clip": {
            "x": img[3], "y": img[4], "width": 640, "height": 292, "scale": 1}}, session=True)
        shown = png_rgb(base64.b64decode(shot["data"]))
        with open(os.path.join(site, "pictures", "pages", "arts-menu.tk2.png"), "rb") as f:
            page = png_rgb(f.read())
        differ = sum(1 for y in range(292) for x in range(640) if shown[y][x] != page[y][x])
        check(differ == 0, "the browser shows the contents' picture pixel for pixel (%d differ)" % differ)

        # A link's area, clicked where the reader's link text is, opens its page.
        coords = browser.js("document.querySelector('area[href=\"arts-keepers.tk2.html\"]').coords")
        left, top, right, bottom = (int(v) for v in coords.split(","))
        x, y = img[3] + (left + right) // 2, img[4] + (top + bottom) // 2
        hit = browser.js("document.elementFromPoint(%d, %d).getAttribute('href')" % (x, y))
        check(hit == "arts-keepers.tk2.html", "the pointer over the link's text is on its area: %r" % hit)
        browser.click(x, y)
        browser.wait_event("Page.loadEventFired")
        where = browser.js("location.pathname.split('/').pop() + ' | ' + document.title")
        check(where.startswith("arts-keepers.tk2.html | The keepers of the north mole"),
              "clicking it opens the story: %s" % where)
        height = browser.js("document.querySelector('img.picture').naturalHeight")
        check(height > 1000, "the story is one tall picture (%r rows)" % height)

        # The panel's setup button, at the foot of the screen, opens the setup page.
        foot = browser.js("(() => { const a = document.querySelector('map[name=panel] area[href=\"arts-cfgmnu.txt.html\"]');"
                          " const i = document.querySelector('img.bottom').getBoundingClientRect();"
                          " const c = a.coords.split(',').map(Number);"
                          " return [i.left + (c[0] + c[2]) / 2, i.top + (c[1] + c[3]) / 2]; })()")
        browser.click(foot[0], foot[1])
        browser.wait_event("Page.loadEventFired")
        where = browser.js("location.pathname.split('/').pop()")
        check(where == "arts-cfgmnu.txt.html", "the panel's setup button opens the setup page: %s" % where)

        # The search box finds a word from near the end of the long story.
        browser.open(base + "index.html")
        browser.js("document.getElementById('q').focus()")
        browser.call("Input.insertText", {"text": DEEP_WORD}, session=True)
        found = browser.js("[...document.querySelectorAll('#results li')].map(li =>"
                           " [li.querySelector('a').getAttribute('href'),"
                           "  [...li.querySelectorAll('mark')].map(m => m.textContent)])")
        check(found == [["arts-keepers.tk2.html", [DEEP_WORD]]],
              "typing \"%s\" finds the story alone, the word marked: %r" % (DEEP_WORD, found))
        browser.open(base + "index.html?q=" + DEEP_WORD.upper())
        found = browser.js("[...document.querySelectorAll('#results a')].map(a => a.getAttribute('href'))")
        check(found == ["arts-keepers.tk2.html"], "the search from another page's form finds it too: %r" % found)

        # Every page, every picture on it loaded, and not one request outside the folder.
        pages = sorted(f for f in os.listdir(site) if f.endswith(".html"))
        for name in pages:
            browser.open(base + name)
            broken = browser.js("[...document.images].filter(i => !i.complete || !i.naturalWidth)"
                                ".map(i => i.getAttribute('src'))")
            check(broken == [], "%s: every picture shows %r" % (name, broken))
        seen = browser.requested
        outside = [u for u in seen if not u.startswith(base)]
        check(len(seen) > 3 * len(pages), "the browser reported its requests (%d)" % len(seen))
        check(outside == [], "no request leaves the site's folder: %r" % outside[:5])
        browser.close()
        browser = None
        # The network log: what the browser fetched for a page has the page
        # as its initiator; its own traffic (updates, accounts: nothing a
        # page asked for) has none, and is not the site's.
        with open(os.path.join(work, "net-log.json"), encoding="utf-8", errors="replace") as f:
            log = json.load(f)
        start = log["constants"]["logEventTypes"]["URL_REQUEST_START_JOB"]
        jobs = [e["params"] for e in log.get("events", [])
                if e.get("type") == start and isinstance(e.get("params"), dict)]
        for_pages = sorted({p["url"] for p in jobs if "url" in p and p.get("initiator") != "not an origin"})
        check(all(u.startswith(base) for u in for_pages),
              "the network log has no request a page made outside the folder: %r" % for_pages[:5])
    finally:
        if browser:
            browser.close()
        if os.environ.get("TAVRIK_KEEP_BROWSER_WORK"):  # to look at the site and the logs
            print("kept", work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        return 1
    print("the web edition in Chromium: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
