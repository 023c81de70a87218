#!/usr/bin/env bash
# Measures the real program on the demo issue by hand (never part of the
# tests): full screen on a private Xvfb of the size given, once with the
# vsync wait on and once off, and prints a table row for each:
#   - the time from OK in the setup dialog to the first cover frame, and the
#     cover's dissolve from its first frame to the whole cover (63 steps of
#     40 ms: 2.5 s when nothing is slow);
#   - a page at rest (the contents): the share of one core the reader takes,
#     and of it the main thread's (which presents) and the viewer's (which
#     composes), the flips a second and the frames drawn anew a second;
#   - held scrolling (the left button held on the panel's line-down and
#     line-up buttons in turn, over the longest page the contents open):
#     the same figures;
#   - a page change with its cross-fade (crossFade on): the processor time
#     from the click (or Esc) to 0.7 s later, over eight changes;
#   - the X server's share of a core at rest and while scrolling, and the
#     reader's peak memory.
# Links and buttons are found in the web edition of the issue (its image
# maps), so nothing here knows the demo's layout.
#
#   scripts/measure-reader.sh [WIDTHxHEIGHT] [BUILD] [-- READER OPTIONS...]
#     e.g. scripts/measure-reader.sh 1920x1080
#          scripts/measure-reader.sh 1920x1080 build -- --integer
#
# Needs Xvfb, xdotool, GNU time and python3.
set -euo pipefail
size=${1:-640x480}
build=${2:-build}
shift $(($# < 2 ? $# : 2))
[[ ${1:-} == -- ]] && shift
if ! [[ $size =~ ^[0-9]+x[0-9]+$ ]]; then
  echo "usage: $0 [WIDTHxHEIGHT] [BUILD] [-- READER OPTIONS...]" >&2
  exit 2
fi
if [[ ! -x $build/tavrik || ! -x $build/tavrik-web || ! -f $build/demo/tavrik.rs ]]; then
  echo "error: $build/tavrik, $build/tavrik-web or the demo issue is missing; run 'make build' first" >&2
  exit 1
fi
exec python3 - "$size" "$(cd "$build" && pwd)" "$@" <<'PYTHON'
import html, os, re, shutil, signal, struct, subprocess, sys, tempfile, time

size, build, reader_options = sys.argv[1], sys.argv[2], sys.argv[3:]
width, height = (int(v) for v in size.split("x"))
work = tempfile.mkdtemp(prefix="tavrik-measure-")
children = []


def cleanup():
    for p in children:
        if p.poll() is None:
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
    shutil.rmtree(work, ignore_errors=True)


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


# A private X server on a free display of its own choosing.
def start_server():
    r, w = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0",
                               f"{width}x{height}x24", "-nolisten", "tcp"],
                              pass_fds=(w,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    children.append(server)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            sys.exit("Xvfb did not start")
        number += chunk
    os.close(r)
    os.environ["DISPLAY"] = ":" + number.decode().strip()
    return server


# Where the 640 x 480 frame sits on the full screen: scaled with its shape
# kept, centred; --integer keeps it at a whole multiple.
def frame_rect():
    if "--integer" in reader_options:
        s = max(1, min(width // 640, height // 480))
        w, h = 640 * s, 480 * s
    elif width * 480 > height * 640:
        h, w = height, height * 640 // 480
    else:
        w, h = width, width * 480 // 640
    return (width - w) // 2, (height - h) // 2, w, h


# A click held as a hand holds it, for a frame or more: the viewer reads the
# buttons once a frame.
def click(place):
    xdotool("mousemove", *to_screen(*place))
    time.sleep(0.15)
    xdotool("mousedown", "1")
    time.sleep(0.15)
    xdotool("mouseup", "1")


def to_screen(fx, fy):
    x, y, w, h = frame_rect()
    return int(x + (fx + 0.5) * w / 640), int(y + (fy + 0.5) * h / 480)


# The contents' link to its longest page, and the panel's line buttons.
def find_places():
    site = os.path.join(work, "web")
    subprocess.run([os.path.join(build, "tavrik-web"), os.path.join(build, "demo"), site],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    contents = open(os.path.join(site, "arts-menu.tk2.html"), encoding="utf-8").read()

    def page_height(name):
        try:
            text = open(os.path.join(site, name), encoding="utf-8").read()
        except OSError:
            return 0
        m = re.search(r'<img class="picture"[^>]*height="(\d+)"', text)
        return int(m.group(1)) if m else 0

    maps = dict(re.findall(r'<map name="([^"]+)">(.*?)</map>', contents, re.S))

    def areas(name):
        for tag in re.findall(r"<area\b[^>]*>", maps.get(name, "")):
            coords = re.search(r'\scoords="(\d+),(\d+),(\d+),(\d+)"', tag)
            href = re.search(r'\shref="([^"]*)"', tag)
            if coords and href:
                yield [int(v) for v in coords.groups()], href.group(1), tag

    links = [(page_height(href), (a + c) // 2, (b + d) // 2 + 60)
             for (a, b, c, d), href, _ in areas("links")
             if href.endswith(".html") and ":" not in href]
    if not links:
        sys.exit("no link to another page on the contents page")
    links.sort(key=lambda l: -l[0])
    buttons = {}
    for (a, b, c, d), _, tag in areas("panel"):
        m = re.search(r'data-scroll="(-?\d+)"', tag)
        if m:
            buttons[int(m.group(1))] = ((a + c) // 2, (b + d) // 2 + 352)
    lines = sorted(k for k in buttons if 0 < abs(k) < 100)
    if not lines:
        sys.exit("no line buttons on the panel")
    down = buttons[max(lines)]
    up = buttons[min(lines)]
    return links[0][1:], down, up


# Processor time of every thread of a process, in nanoseconds, by role.
def thread_times(pid):
    times = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            name = open(f"/proc/{pid}/task/{tid}/comm").read().strip()
            ns = int(open(f"/proc/{pid}/task/{tid}/schedstat").read().split()[0])
        except OSError:
            continue
        role = "main" if int(tid) == pid else ("viewer" if name == "tavrik" else "other")
        times[tid] = (role, ns)
    return times


def shares(before, after, seconds):
    out = {"main": 0.0, "viewer": 0.0, "other": 0.0}
    for tid, (role, ns) in after.items():
        out[role] += ns - before.get(tid, (role, 0))[1]
    return {k: 100 * v / (seconds * 1e9) for k, v in out.items()}


def server_time(server):
    f = open(f"/proc/{server.pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(f[11]) + int(f[12])) / os.sysconf("SC_CLK_TCK")


class Log:
    """The reader's standard error: the display's statistics lines."""

    def __init__(self, path):
        self.path = path

    def text(self):
        try:
            return open(self.path, errors="replace").read()
        except OSError:
            return ""

    def frames(self):
        return [float(v) for v in re.findall(r"^display: frame drawn at ([\d.]+) ms$", self.text(), re.M)]

    def seconds(self):
        return re.findall(r"^display: (\d+) flips a second", self.text(), re.M)


def measure(pid, server, log, seconds, during=None):
    """Shares of a core over `seconds` while `during` runs (or at rest)."""
    t0 = time.monotonic()
    before, s0 = thread_times(pid), server_time(server)
    frames0 = len(log.frames())
    lines0 = len(log.seconds())
    if during:
        during(seconds)
    else:
        time.sleep(seconds)
    elapsed = time.monotonic() - t0
    after, s1 = thread_times(pid), server_time(server)
    share = shares(before, after, elapsed)
    flips = [int(v) for v in log.seconds()[lines0 + 1:]]  # whole seconds inside the window
    return {
        "share": share,
        "total": sum(share.values()),
        "server": 100 * (s1 - s0) / elapsed,
        "new": (len(log.frames()) - frames0) / elapsed,
        "flips": sum(flips) / len(flips) if flips else float("nan"),
        "elapsed": elapsed,
        "ns": sum(ns for _, ns in after.values()) - sum(ns for _, ns in before.values()),
    }


def session(vsync, server, places):
    link, down, up = places
    mag = os.path.join(work, f"mag{vsync}")
    shutil.copytree(os.path.join(build, "demo"), mag)
    # waitVsync as asked, music on, no MMX, crossFade on, the first tune, high quality.
    with open(os.path.join(mag, "tavrik.cfg"), "wb") as f:
        f.write(struct.pack("<6i", vsync, 1, 0, 1, 600, 107))
    env = dict(os.environ, TAVRIK_DISPLAY_STATS="frames", SDL_AUDIODRIVER="dummy")
    err = os.path.join(work, f"err{vsync}")
    timing = os.path.join(work, f"time{vsync}")
    reader = subprocess.Popen(["/usr/bin/time", "-v", "-o", timing,
                               os.path.join(build, "tavrik"), *reader_options, mag],
                              env=env, stdout=subprocess.DEVNULL, stderr=open(err, "w"))
    children.append(reader)
    log = Log(err)
    subprocess.run(["timeout", "20", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                    "^Tavrik#2$", "windowfocus", "--sync"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.3)
    xdotool("key", "Return")
    ok = time.monotonic() * 1000
    pid = None
    while pid is None and reader.poll() is None:
        kids = subprocess.run(["pgrep", "-P", str(reader.pid)], capture_output=True, text=True).stdout.split()
        pid = int(kids[0]) if kids else None
        time.sleep(0.05)
    # The cover: the 63 dissolve frames and the whole cover, then its hold.
    deadline = time.monotonic() + 30
    while len(log.frames()) < 64 and time.monotonic() < deadline:
        time.sleep(0.1)
    frames = log.frames()
    if len(frames) < 64:
        sys.exit(f"the cover did not come (waitVsync {vsync}); standard error:\n{log.text()}")
    first_cover = frames[0] - ok
    dissolve = frames[63] - frames[0]
    # The contents page: the first frame after the hold, then a settle.
    while len(log.frames()) < 65 and time.monotonic() < deadline + 10:
        time.sleep(0.1)
    xdotool("mousemove", *to_screen(2, 2))
    time.sleep(2)
    rest = measure(pid, server, log, 10)

    # Held scrolling on the longest page.
    click(link)
    time.sleep(2)

    def hold(seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            for place in (down, up):
                xdotool("mousemove", *to_screen(*place))
                time.sleep(0.05)
                xdotool("mousedown", "1")
                time.sleep(min(1.0, max(0.0, end - time.monotonic())))
                xdotool("mouseup", "1")

    scroll = measure(pid, server, log, 10, hold)
    xdotool("mousemove", *to_screen(2, 2))
    xdotool("key", "Escape")
    time.sleep(2)

    # Page changes with their cross-fades: a link and back, four times; the
    # processor time from each change to 0.7 s later (the fade takes 0.4 s).
    changes, spent = 8, 0
    for i in range(changes):
        before = thread_times(pid)
        if i % 2 == 0:
            click(link)
        else:
            xdotool("key", "Escape")
        time.sleep(0.7)
        after = thread_times(pid)
        spent += sum(ns for _, ns in after.values()) - sum(ns for _, ns in before.values())
        time.sleep(0.8)
    fade_ms = spent / changes / 1e6

    xdotool("key", "x")
    try:
        reader.wait(30)
    except subprocess.TimeoutExpired:
        reader.kill()
    peak = re.search(r"Maximum resident set size \(kbytes\): (\d+)", open(timing).read())
    return {
        "first_cover": first_cover, "dissolve": dissolve, "rest": rest, "scroll": scroll,
        "fade_ms": fade_ms, "peak": int(peak.group(1)) / 1024 if peak else float("nan"),
    }


def row(vsync, r):
    def figures(m):
        s = m["share"]
        return (f"{m['total']:.1f}% ({s['main']:.1f} main, {s['viewer']:.1f} viewer, "
                f"{s['other']:.1f} other) | {m['flips']:.0f} / {m['new']:.0f}")
    return (f"| {size} | {vsync} | {r['first_cover']:.0f} ms | {r['dissolve'] / 1000:.2f} s | "
            f"{figures(r['rest'])} | {figures(r['scroll'])} | {r['fade_ms']:.1f} ms | "
            f"{r['rest']['server']:.1f}% / {r['scroll']['server']:.1f}% | {r['peak']:.1f} MB |")


try:
    server = start_server()
    time.sleep(0.5)
    places = find_places()
    print("| display | waitVsync | OK to cover | dissolve | at rest: core (threads) | "
          "flips / new frames a s | scrolling: core (threads) | flips / new frames a s | "
          "page change | X server rest / scroll | peak memory |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for vsync in (1, 0):
        print(row(vsync, session(vsync, server, places)), flush=True)
finally:
    cleanup()
PYTHON
