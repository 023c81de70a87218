#!/usr/bin/env python3
"""The web edition of the demo issue in a real browser (Debian's headless
Chromium, driven by its DevTools protocol over a pipe). Opened from the
folder: the contents page shows its picture pixel for pixel, a link's area
leads to its page, the panel's setup button to the setup page, the search
box finds a word from deep in one page, a page with tunes says how to hear
them, and no request ever leaves the site's folder. Served by tavrik-web
--serve on 127.0.0.1 in a 1280-pixel window: the page is twice 640 and a
click on a scaled link area opens its page (in a 400-pixel one it shrinks to
fit); a tune link plays (a Web Audio
analyser on the page's player hears it), the tune goes on across a link to
another page, F9 silences it and F1 starts the first tune; the reader's keys
scroll by its rows and Esc goes back; the text layer's lines are whole.
Links and words are found from the site's own data (its image maps, its
search index), not from the demo's words.

usage: web_browser.py TAVRIK-WEB DEMO-DIR
(TAVRIK_KEEP_BROWSER_WORK=1 keeps the site, the browser's log and its
network log in the work folder it names.)
"""
import base64
import html
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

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


def site_pages(site):
    """Every page of the site: its file name and its image map's areas, each
    a dict of the area's attributes."""
    pages = {}
    for name in sorted(f for f in os.listdir(site) if f.endswith(".html") and f != "index.html"):
        with open(os.path.join(site, name), encoding="utf-8") as f:
            text = f.read()
        links = text.split('<map name="links">', 1)[-1].split("</map>", 1)[0]
        areas = [{k: html.unescape(v) for k, v in re.findall(r'([a-z-]+)="([^"]*)"', a)}
                 for a in re.findall(r"<area [^>]*>", links)]
        pages[name] = areas
    return pages


def deep_word(site):
    """A word of one page alone, from the last third of its text: what the
    search must find from deep inside a page."""
    with open(os.path.join(site, "search-index.js"), encoding="utf-8") as f:
        entries = re.findall(r'\{page:("(?:[^"\\]|\\.)*"),title:(?:"(?:[^"\\]|\\.)*"),text:("(?:[^"\\]|\\.)*")\}', f.read())
    texts = {json.loads(p): json.loads(t).lower() for p, t in entries}
    words = {page: set(re.findall(r"[a-z]{6,}", text)) for page, text in texts.items()}
    for page, text in sorted(texts.items(), key=lambda kv: -len(kv[1])):
        tail = text[2 * len(text) // 3:]
        for w in re.findall(r"[a-z]{6,}", tail):
            if all(w not in ws for p, ws in words.items() if p != page):
                return page, w
    return None, None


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

    def key(self, name, code):
        for kind in ("rawKeyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", {"type": kind, "key": name, "code": name,
                                                 "windowsVirtualKeyCode": code}, session=True)

    def width(self, pixels):
        self.call("Emulation.setDeviceMetricsOverride", {"width": pixels, "height": 900,
                                                         "deviceScaleFactor": 1, "mobile": False}, session=True)

    def shot(self, path):
        data = self.call("Page.captureScreenshot", {"format": "png"}, session=True)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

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


def level(browser):
    """The loudness the page's player gives now: the RMS of the analyser's
    last block of samples, or None before the player has started."""
    return browser.js("(() => { const m = window.TavrikMusic; if (!m || !m.analyser) return null;"
                      " const d = new Float32Array(m.analyser.fftSize); m.analyser.getFloatTimeDomainData(d);"
                      " let s = 0; for (const v of d) s += v * v; return Math.sqrt(s / d.length); })()")


def wait_level(browser, loud, seconds=15):
    """Waits until the player is loud (or silent); the last level heard."""
    heard, deadline = None, time.time() + seconds
    while time.time() < deadline:
        heard = level(browser)
        if heard is not None and ((heard > 0.001) if loud else (heard < 0.0001)):
            return heard
        time.sleep(0.2)
    return heard


def area_point(browser, selector):
    """Scrolls the picture's area into the middle of the view; its centre."""
    return browser.js("(() => { const a = document.querySelector(%s); if (!a) return null;"
                      " const i = () => document.querySelector('img.picture').getBoundingClientRect();"
                      " let c = a.coords.split(',').map(Number);"
                      " window.scrollBy(0, i().top + (c[1] + c[3]) / 2 - window.innerHeight / 2);"
                      " c = a.coords.split(',').map(Number);"
                      " return [i().left + (c[0] + c[2]) / 2, i().top + (c[1] + c[3]) / 2]; })()" % json.dumps(selector))


def served(tool, site, work, pages):
    """The site served by tavrik-web --serve, in a 1280-pixel window."""
    server = subprocess.Popen([tool, "--serve", site, "--port", "0"], stdout=subprocess.PIPE, text=True)
    browser = None
    try:
        said = server.stdout.readline()
        m = re.search(r"at (http://127\.0\.0\.1:\d+/)", said)
        check(m is not None, "tavrik-web --serve says where it serves: %r" % said.strip())
        if not m:
            return
        base = m.group(1)
        os.mkdir(os.path.join(work, "served"))
        browser = Chromium(os.path.join(work, "served"))

        # At 800 pixels the page is 640; at 1280, twice that, its areas with it.
        def goes_on(name):
            return any(a.get("href", "").endswith(".html") and "data-back" not in a and a["href"] != name
                       and a["href"] in pages for a in pages[name])
        tuned = next((name for name, areas in pages.items()
                      if any("data-module" in a for a in areas) and goes_on(name)), None)
        check(tuned is not None, "a page has a tune link and a link to another page: %r" % tuned)
        if tuned is None:
            return
        browser.width(800)
        browser.open(base + tuned)
        shown = browser.js("document.querySelector('img.picture').getBoundingClientRect().width")
        check(shown == 640, "in an 800-pixel window the page is 640 pixels wide (%r)" % shown)
        browser.shot(os.path.join(work, "page-800.png"))
        # In a window narrower than the page (a phone) it shrinks to fit, no
        # sideways scrolling, its areas with it.
        browser.width(400)
        browser.open(base + tuned)
        narrow = browser.js("(() => { const i = document.querySelector('img.picture'); const r = i.getBoundingClientRect();"
                            " const a = document.querySelector('map[name=links] area');"
                            " return [r.width, document.documentElement.scrollWidth, getComputedStyle(i).imageRendering,"
                            " a.coords, a.getAttribute('data-coords')]; })()")
        check(narrow[0] == 400 and narrow[1] <= 400 and narrow[2] != "pixelated",
              "in a 400-pixel window the page is 400 wide, smoothed, with no sideways scroll: %r" % narrow[:3])
        check([int(v) for v in narrow[3].split(",")] == [int(int(v) * 400 / 640 + 0.5) for v in narrow[4].split(",")],
              "its link areas shrink with it: %s for %s" % (narrow[3], narrow[4]))
        browser.shot(os.path.join(work, "page-400.png"))
        browser.width(1280)
        browser.open(base + tuned)
        geometry = browser.js("(() => { const i = document.querySelector('img.picture'); const r = i.getBoundingClientRect();"
                              " const a = document.querySelector('map[name=links] area');"
                              " return [r.width, i.naturalWidth, getComputedStyle(i).imageRendering,"
                              " a.coords, a.getAttribute('data-coords')]; })()")
        check(geometry[0] == 1280 and geometry[1] == 640 and geometry[2] == "pixelated",
              "in a 1280-pixel window the page is twice 640, crisp: %r" % geometry[:3])
        check([int(v) for v in geometry[3].split(",")] == [2 * int(v) for v in geometry[4].split(",")],
              "its link areas follow the scale: %s for %s" % (geometry[3], geometry[4]))
        browser.shot(os.path.join(work, "page-1280.png"))

        # The text layer keeps its lines whole: one rendered line a line of text.
        lines = browser.js("(() => { const p = document.querySelector('.text pre'); const s = getComputedStyle(p);"
                           " return [s.whiteSpace, p.getBoundingClientRect().height / parseFloat(s.lineHeight),"
                           " p.textContent.split('\\n').length,"
                           " [...p.querySelectorAll('a')].map(a => a.getAttribute('href'))]; })()")
        check(lines[0] == "pre" and round(lines[1]) == lines[2],
              "the text layer's %r lines are whole (%r rows drawn, %s)" % (lines[2], lines[1], lines[0]))
        hrefs = {a["href"] for a in pages[tuned]}
        check(lines[3] and all(h in hrefs for h in lines[3]),
              "the text layer's links are real links, the image map's: %r" % lines[3][:4])

        # A tune link plays its module in the page.
        module = next(a for a in pages[tuned] if "data-module" in a)
        x, y = area_point(browser, "map[name=links] area[data-module]")
        browser.click(x, y)
        heard = wait_level(browser, True)
        check(heard is not None and heard > 0.001,
              "the tune link %s plays: the analyser hears a level of %r" % (module["href"], heard))
        print("     heard from %s: RMS %.4f" % (module["href"], heard or 0))
        browser.js("window.tavrikSamePage = 1")

        # A link to another page: the page changes, the player and its tune go on.
        other = next(a for a in pages[tuned] if a.get("href", "").endswith(".html") and
                     "data-back" not in a and a["href"] != tuned and a["href"] in pages)
        x, y = area_point(browser, "map[name=links] area[href=%s]" % json.dumps(other["href"]))
        hit = browser.js("document.elementFromPoint(%d, %d).getAttribute('href')" % (x, y))
        check(hit == other["href"], "a click at the scaled area is on %s: %r" % (other["href"], hit))
        browser.click(x, y)
        deadline = time.time() + 10
        while time.time() < deadline and browser.js("location.pathname.split('/').pop()") != other["href"]:
            time.sleep(0.1)
        state = browser.js("[location.pathname.split('/').pop(), document.title, window.tavrikSamePage === 1,"
                           " document.querySelector('img.picture').getAttribute('src')]")
        check(state[0] == other["href"] and state[3].endswith(other["href"][:-5] + ".png"),
              "the click at the scaled link area opens %s: %r" % (other["href"], state))
        heard = wait_level(browser, True)
        check(state[2] and heard is not None and heard > 0.001,
              "the tune plays on across the page change (same player: %r, level %r)" % (state[2], heard))

        # The reader's keys: a line down stops at the next row, End at the foot,
        # Home at the top, Esc back to the page before.
        rows = browser.js("document.querySelector('img.picture').getAttribute('data-rows').split(' ').map(Number)")
        browser.key("ArrowDown", 40)
        time.sleep(0.3)
        row = browser.js("(() => { const i = document.querySelector('img.picture').getBoundingClientRect();"
                         " const t = document.querySelector('.panel-top'); const h = t ? t.getBoundingClientRect().height : 0;"
                         " return Math.round((h - i.top) / 2); })()")
        check(len(rows) > 1 and row == rows[1], "Down scrolls to the next row, %r (at %r)" % (rows[1:2], row))
        browser.key("End", 35)
        time.sleep(0.3)
        end = browser.js("Math.round(window.scrollY + window.innerHeight) >= document.documentElement.scrollHeight - 1")
        browser.key("Home", 36)
        time.sleep(0.3)
        home = browser.js("window.scrollY")
        check(end and home == 0, "End goes to the foot (%r), Home to the top (%r)" % (end, home))
        browser.key("Escape", 27)
        deadline = time.time() + 10
        while time.time() < deadline and browser.js("location.pathname.split('/').pop()") != tuned:
            time.sleep(0.1)
        back = browser.js("[location.pathname.split('/').pop(), window.tavrikSamePage === 1]")
        check(back == [tuned, True], "Esc goes back to %s in the same page: %r" % (tuned, back))

        # F9 silences the tune; F1 plays the first of the reader's three.
        browser.key("F9", 120)
        quiet = wait_level(browser, False)
        check(quiet is not None and quiet < 0.0001, "F9 silences it: level %r" % quiet)
        browser.key("F1", 112)
        heard = wait_level(browser, True)
        current = browser.js("[window.TavrikMusic.current, window.TavrikMusic.playing]")
        check(heard is not None and heard > 0.001 and current[0] == 0,
              "F1 plays the first tune, %s: level %r" % (current[1], heard))
        outside = [u for u in browser.requested if not u.startswith(base)]
        check(outside == [], "served, no request leaves the site: %r" % outside[:5])
    finally:
        if browser:
            browser.close()
        server.kill()
        server.wait()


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
        pages = site_pages(site)
        link = next(a for a in pages["arts-menu.tk2.html"]
                    if a.get("href", "").endswith(".html") and "data-back" not in a and a["href"] in pages)
        left, top, right, bottom = (int(v) for v in link["coords"].split(","))
        x, y = img[3] + (left + right) // 2, img[4] + (top + bottom) // 2
        hit = browser.js("document.elementFromPoint(%d, %d).getAttribute('href')" % (x, y))
        check(hit == link["href"], "the pointer over the link's text is on its area: %r" % hit)
        browser.click(x, y)
        browser.wait_event("Page.loadEventFired")
        where = browser.js("location.pathname.split('/').pop() + ' | ' + document.title")
        check(where.startswith(link["href"] + " | " + link["alt"]),
              "clicking it opens its page, titled as the link reads: %s" % where)
        height = browser.js("document.querySelector('img.picture').naturalHeight")
        with open(os.path.join(site, "pictures", "pages", link["href"][:-5] + ".png"), "rb") as f:
            rows = struct.unpack(">I", f.read(24)[20:24])[0]
        check(height == rows, "its page is its one tall picture (%r rows of %r)" % (height, rows))

        # The panel's setup button, at the foot of the screen, opens the setup page.
        foot = browser.js("(() => { const a = document.querySelector('map[name=panel] area[href=\"arts-cfgmnu.txt.html\"]');"
                          " const i = document.querySelector('img.bottom').getBoundingClientRect();"
                          " const c = a.coords.split(',').map(Number);"
                          " return [i.left + (c[0] + c[2]) / 2, i.top + (c[1] + c[3]) / 2]; })()")
        browser.click(foot[0], foot[1])
        browser.wait_event("Page.loadEventFired")
        where = browser.js("location.pathname.split('/').pop()")
        check(where == "arts-cfgmnu.txt.html", "the panel's setup button opens the setup page: %s" % where)

        # The search box finds a word from deep in one page, and that page alone.
        page, word = deep_word(site)
        check(word is not None, "the search index has a word of one page alone: %r in %r" % (word, page))
        browser.open(base + "index.html")
        browser.js("document.getElementById('q').focus()")
        browser.call("Input.insertText", {"text": word}, session=True)
        found = browser.js("[...document.querySelectorAll('#results li')].map(li =>"
                           " [li.querySelector('a').getAttribute('href'),"
                           "  [...li.querySelectorAll('mark')].map(m => m.textContent.toLowerCase())])")
        check(found == [[page, [word]]],
              "typing \"%s\" finds %s alone, the word marked: %r" % (word, page, found))
        browser.open(base + "index.html?q=" + word.upper())
        found = browser.js("[...document.querySelectorAll('#results a')].map(a => a.getAttribute('href'))")
        check(found == [page], "the search from another page's form finds it too: %r" % found)

        # From the folder the browser plays nothing: a page with tunes says so,
        # and its tune links stay the modules' downloads.
        tuned = next(name for name, areas in pages.items() if any("data-module" in a for a in areas))
        browser.open(base + tuned)
        note = browser.js("(() => { const n = document.getElementById('music-note');"
                          " return [n && !n.hidden, n && n.textContent]; })()")
        check(note[0] and "tavrik-web --serve" in note[1], "%s says how to hear its tunes: %r" % (tuned, note))
        module = next(a for a in pages[tuned] if "data-module" in a)
        check(os.path.isfile(os.path.join(site, module["href"])),
              "its tune link is the download of %s" % module["href"])

        # Every page, every picture on it loaded, and not one request outside the folder.
        names = sorted(f for f in os.listdir(site) if f.endswith(".html"))
        for name in names:
            browser.open(base + name)
            broken = browser.js("[...document.images].filter(i => !i.complete || !i.naturalWidth)"
                                ".map(i => i.getAttribute('src'))")
            check(broken == [], "%s: every picture shows %r" % (name, broken))
        seen = browser.requested
        outside = [u for u in seen if not u.startswith(base)]
        check(len(seen) > 3 * len(names), "the browser reported its requests (%d)" % len(seen))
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

        served(tool, site, work, pages)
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
