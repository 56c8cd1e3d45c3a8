#!/usr/bin/env python3
"""A trading day on the full market, as a trader lives it, with the terminal's memory and CPU watched.

Starts a virtual display (Xvfb) with a window manager (openbox), then scripts/run on it: the
loopback servers on the full market, their clock at 09:30 of the last trading day running
`--rate` times as fast as the wall's, and the terminal from its installation folder. It logs in
through X input (xdotool), visits every page of the 版面 menu once by clicking the menu, leaves
the quote list, a K-line and an intraday page open (the last ones visited) and lets the day's
four hours of pushes run to the close. Every few seconds it samples the terminal's resident
memory and CPU time; at the end it prints the memory after the first half hour of the session,
the highest and the last memory after it, and the average CPU use, and fails (exit 1) when the
memory grew by more than 10 % over the half-hour figure or the average use was one core or more.

    bench/soak/trading_day.py [--rate 16] [--csv FILE]

What the user sees is read through the terminal's inspection socket (QEN_WINUI_PROBE); every
input is a real X event. Needs Xvfb, openbox and xdotool (scripts/install-deps installs them).
"""
import argparse
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MAIN_CLASS = "CLASSNAME_QEN_HOXU_VELMOR"
LOGIN_USER, LOGIN_PASSWORD, LOGIN_BUTTON = 1004, 1005, 1003
SESSION_START_MINUTES = 9 * 60 + 30
# The server's minutes from 09:30 to the close (the lunch break included) and to the half hour.
DAY_MINUTES = 15 * 60 - SESSION_START_MINUTES
HALF_HOUR = 30
# The pages that stay open to the end: the quote list, a K-line and an intraday page.
LAST_PAGES = ["技术分析", "分时走势", "报价列表"]


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


class Probe:
    """The terminal's inspection socket: one question a line, answers ended by a line '.'."""

    def __init__(self, path):
        self.path = path
        self.sock = None

    def ask(self, question):
        for _ in range(2):
            try:
                if self.sock is None:
                    self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                    self.sock.settimeout(30)
                    self.sock.connect(self.path)
                self.sock.sendall((question + "\n").encode())
                data = b""
                while not (data == b".\n" or data.endswith(b"\n.\n")):
                    chunk = self.sock.recv(65536)
                    if not chunk:
                        raise OSError("closed")
                    data += chunk
                lines = data.decode("utf-8", "replace").split("\n")[:-2]
                return [line for line in lines]
            except OSError:
                if self.sock:
                    self.sock.close()
                self.sock = None
        return None

    def windows(self, question="windows"):
        out = []
        for line in self.ask(question) or []:
            f = line.split("\t")
            if len(f) < 6:
                continue
            x, y, w, h = (int(v) for v in f[4].split())
            out.append({"handle": f[0], "id": int(f[1]), "class": f[2], "visible": f[3][:1] == "1",
                        "x": x, "y": y, "w": w, "h": h, "text": unescape(f[5])})
        return out

    def children(self, handle):
        return self.windows("children " + handle)

    def menu(self):
        out = []
        for line in self.ask("menu") or []:
            f = line.split("\t")
            if len(f) < 3:
                continue
            x, y, w, h = (int(v) for v in f[2].split())
            out.append({"text": unescape(f[0]), "enabled": f[1] == "1", "x": x, "y": y, "w": w, "h": h})
        return out


def wait_for(what, timeout=120, pause=0.2):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = what()
        if found:
            return found
        time.sleep(pause)
    return None


class Desktop:
    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=display)

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=False)

    def click(self, x, y):
        self.xdotool("mousemove", "--sync", str(x), str(y), "click", "1")

    def key(self, name):
        self.xdotool("key", "--clearmodifiers", name)

    def type(self, text):
        self.xdotool("type", "--delay", "40", text)


def start_display(scratch):
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x900x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    os.close(write_end)
    number = os.read(read_end, 64).decode().strip()
    os.close(read_end)
    display = ":" + number
    wm = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=display), stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, start_new_session=True)
    return display, [wm, xvfb]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def process_of(install):
    """The terminal's pid: the process running the installation's program."""
    program = os.path.join(install, "bin", "velmor")
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            if os.readlink(f"/proc/{pid}/exe") == program:
                return int(pid)
        except OSError:
            continue
    return None


def sample(pid):
    """(resident memory in MB, CPU seconds used so far)."""
    with open(f"/proc/{pid}/status") as f:
        rss = next(int(line.split()[1]) for line in f if line.startswith("VmRSS:")) / 1024
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    cpu = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    return rss, cpu


def log_in(probe, desk, user="soak", password="any"):
    def login_window():
        for w in probe.windows():
            if w["visible"] and any(c["id"] == LOGIN_USER for c in probe.children(w["handle"])):
                return w
        return None

    login = wait_for(login_window, timeout=300)
    if not login:
        sys.exit("no login window")
    fields = {c["id"]: c for c in probe.children(login["handle"])}
    if not fields[LOGIN_USER]["visible"]:
        # The window opened on its first tab (用户注册): its second tab, 行情登录, is drawn beside it.
        tabs = next((c for c in fields.values() if c["class"] == "SysTabControl32"), None)
        if tabs:
            desk.click(tabs["x"] + 97, tabs["y"] + 11)
            wait_for(lambda: any(c["id"] == LOGIN_USER and c["visible"] for c in probe.children(login["handle"])),
                     timeout=20)
        fields = {c["id"]: c for c in probe.children(login["handle"])}
    for field, text in ((LOGIN_USER, user), (LOGIN_PASSWORD, password)):
        f = fields[field]
        desk.click(f["x"] + f["w"] // 2, f["y"] + f["h"] // 2)
        desk.key("ctrl+a")
        desk.key("Delete")
        desk.type(text)
    b = fields[LOGIN_BUTTON]
    desk.click(b["x"] + b["w"] // 2, b["y"] + b["h"] // 2)
    main = wait_for(lambda: next((w for w in probe.windows() if w["visible"] and w["class"] == MAIN_CLASS), None),
                    timeout=300)
    if not main:
        sys.exit("no main window after the login")
    return main


def open_layout_menu(probe, desk, main, place):
    """Clicks the title band's 版面 entry (found once by trying the band from the left) and
    returns the menu's items."""
    def shown():
        items = wait_for(probe.menu, timeout=2, pause=0.1) or []
        return items if any(i["text"] == "报价列表" for i in items) else None

    if place:
        desk.click(*place)
        items = shown()
        if items:
            return items, place
    for dy in (12, 30, 50):
        for dx in range(8, 900, 14):
            at = (main["x"] + dx, main["y"] + dy)
            desk.click(*at)
            items = shown()
            if items:
                return items, at
            if probe.menu():
                desk.key("Escape")
    sys.exit("the 版面 menu was not found on the title band")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rate", type=int, default=16, help="the server's clock runs this many times as fast")
    parser.add_argument("--csv", help="write the samples here")
    parser.add_argument("--every", type=float, default=5.0, help="seconds between samples")
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="trading-day-")
    display, helpers = start_display(scratch)
    desk = Desktop(display)
    probe_path = os.path.join(scratch, "probe")
    env = dict(desk.env, QEN_WINUI_PROBE=probe_path, QEN_PORT=str(free_port()), QEN_WEB_PORT=str(free_port()),
               QEN_SESSION_TIME="09:30", QEN_CLOCK_RATE=str(args.rate))
    run_log = open(os.path.join(scratch, "run.log"), "w")
    run = subprocess.Popen([os.path.join(ROOT, "scripts", "run")], env=env, stdout=run_log, stderr=subprocess.STDOUT,
                           start_new_session=True)
    samples = []
    try:
        install = os.path.join(ROOT, "build", "run", "velmor")
        # The server's clock starts with it: its 09:30 is about when its listening line shows.
        server_log = os.path.join(ROOT, "build", "run", "log", "quote-server.out")
        if not wait_for(lambda: os.path.exists(server_log) and "listening" in open(server_log).read(), timeout=3600):
            sys.exit("the servers did not start; see " + run_log.name)
        session_began = time.monotonic()
        probe = Probe(probe_path)
        main_window = log_in(probe, desk)
        pid = wait_for(lambda: process_of(install), timeout=60)

        place = None
        items, place = open_layout_menu(probe, desk, main_window, place)
        desk.key("Escape")
        pages = [i["text"] for i in items if i["enabled"] and i["text"] not in ("返回", "版面编辑", "新建版面", "删除版面")]
        visits = [p for p in pages if p not in LAST_PAGES] + LAST_PAGES
        for page in visits:
            items, place = open_layout_menu(probe, desk, main_window, place)
            item = next((i for i in items if i["text"] == page), None)
            if item:
                desk.click(item["x"] + item["w"] // 2, item["y"] + item["h"] // 2)
            time.sleep(2)
            # A page that opened a dialog of its own (a plan to choose...) is left with Escape.
            for w in probe.windows():
                if w["visible"] and w["class"] == "#32770":
                    desk.key("Escape")
        print(f"visited {len(visits)} pages of the 版面 menu", flush=True)

        def market_minutes():
            return (time.monotonic() - session_began) * args.rate / 60

        while market_minutes() < DAY_MINUTES:
            rss, cpu = sample(pid)
            samples.append((time.monotonic(), market_minutes(), rss, cpu))
            time.sleep(args.every)
    finally:
        os.killpg(run.pid, signal.SIGTERM)
        try:
            run.wait(timeout=60)
        except subprocess.TimeoutExpired:
            os.killpg(run.pid, signal.SIGKILL)
        for h in helpers:
            os.killpg(h.pid, signal.SIGTERM)

    if args.csv:
        with open(args.csv, "w") as f:
            f.write("wall_s,market_minutes,rss_mb,cpu_s\n")
            for t, m, rss, cpu in samples:
                f.write(f"{t - samples[0][0]:.1f},{m:.1f},{rss:.1f},{cpu:.2f}\n")
    after_half = [s for s in samples if s[1] >= HALF_HOUR]
    if not after_half:
        sys.exit("the day ended before its first half hour was sampled")
    base = after_half[0]
    peak = max(s[2] for s in after_half)
    last = samples[-1]
    average = (last[3] - samples[0][3]) / (last[0] - samples[0][0])
    print(f"memory after the first half hour: {base[2]:.0f} MB; highest after: {peak:.0f} MB "
          f"({(peak / base[2] - 1) * 100:+.1f} %); at the close: {last[2]:.0f} MB")
    print(f"CPU: {average:.2f} cores on average over {last[0] - samples[0][0]:.0f} s of wall time "
          f"({DAY_MINUTES} market minutes at {args.rate}x)")
    return 0 if peak <= base[2] * 1.10 and average < 1.0 else 1


if __name__ == "__main__":
    sys.exit(main())
