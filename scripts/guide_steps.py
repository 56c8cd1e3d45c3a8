"""The journeys of scripts/guide-shots: what a trader does for each picture of the user guide.

Each step starts on the quote list and ends where a recover() can bring the terminal back to it.
Waits are for what the screen shows (the inspection socket's windows, texts and rows), bounded;
the short pauses after them let a view finish painting before the picture is taken.
"""
import os
import signal
import subprocess
import time

from trading_day import open_layout_menu, wait_for

MAIN_CLASS = "CLASSNAME_QEN_HOXU_VELMOR"
DIALOG_CLASS = "#32770"
SHEET_ID = 257
IDOK, IDCANCEL = 1, 2
WIZARD = "键盘精灵"
# The title band's menus, each told by an item of its own.
MENU_MARKS = {"系统": "重新登录", "版面": "返回", "板块": "板块运算", "选股": "条件选股", "训练评测": "多指标评测",
              "预警": "条件预警设置", "工具": "公式管理器"}
# The 版面 menu's pages and the names of their pictures.
PAGES = {"报价列表": 4401, "自选股": 4409, "板块分析": 4420, "综合排名": 4419, "期货行情": 4423, "热点散点": 4463,
         "分时走势": 4402, "分时多股同列": 4404, "分笔成交": 4407, "分价表": 4408, "技术分析": 4403, "多股同列": 4405,
         "多周期同列": 4406, "往年K线": 4434, "筹码分布": 4426, "个股资料": 4416, "文本资料": 4435, "个股矩阵": 4417,
         "多股矩阵": 4460, "多周期矩阵": 4461, "云笔": 4433, "云策略": 4458, "阶段统计": 4459, "信号云选股": 4462}
# A busy Shanghai stock of the loopback market, charted in the K-line pictures.
STOCK = "600000"


class Guide:
    def __init__(self, probe, desk, out, scratch, run_dir):
        self.probe, self.desk, self.out, self.scratch, self.run_dir = probe, desk, out, scratch, run_dir
        self.restarted = None  # the loopback server started again by the connection step
        self.main = None
        self.menus = {}
        self.layout_place = None
        os.makedirs(out, exist_ok=True)

    # ---- pictures ----

    def grab(self, path, rect=None):
        args = ["import", "-display", self.desk.env["DISPLAY"], "-window", "root"]
        if rect:
            x, y, w, h = rect
            args += ["-crop", f"{w}x{h}+{max(x, 0)}+{max(y, 0)}", "+repage"]
        subprocess.run(args + [path], check=True)

    def shot(self, name, window=None):
        """The main window (or a dialog, with the window manager's frame) saved as docs/images/NAME."""
        time.sleep(1.5)
        w = window or self.main_window()
        rect = (w["x"], w["y"], w["w"], w["h"])
        if window:
            # The window manager's title bar and border around the dialog.
            rect = (w["x"] - 4, w["y"] - 22, w["w"] + 8, w["h"] + 26)
        raw = os.path.join(self.scratch, name)
        self.grab(raw, rect)
        target = os.path.join(self.out, name)
        done = subprocess.run(["pngquant", "--force", "--strip", "--output", target, "256", "--", raw])
        if done.returncode != 0:
            os.replace(raw, target)
        print(f"  {name}", flush=True)

    # ---- what the screen shows ----

    def windows(self):
        return [w for w in self.probe.windows() if w["visible"]]

    def main_window(self):
        return next((w for w in self.windows() if w["class"] == MAIN_CLASS), self.main)

    def window(self, caption, timeout=60):
        found = wait_for(lambda: next((w for w in self.windows() if w["text"] == caption), None), timeout=timeout)
        if not found:
            raise RuntimeError(f"no window {caption!r}; shown: {[w['text'] for w in self.windows()]}")
        return found

    def dialogs(self):
        return [w for w in self.windows() if w["class"] == DIALOG_CLASS]

    def child(self, window, id=None, text=None, cls=None):
        for c in self.probe.children(window["handle"]):
            if (id is None or c["id"] == id) and (text is None or c["text"] == text) and (cls is None or c["class"] == cls):
                if c["visible"] or id is not None:
                    return c
        return None

    def wait_child(self, window, timeout=30, **what):
        found = wait_for(lambda: self.child(window, **what), timeout=timeout)
        if not found:
            raise RuntimeError(f"{window['text']!r} has no {what}")
        return found

    def rows(self, handle):
        return [line for line in (self.probe.ask("rows " + handle) or [])]

    def focus(self):
        found = self.probe.windows("focus")
        return found[0] if found else None

    def sheet(self):
        """The quote list on the page: the largest shown sheet."""
        sheets = [c for c in self.probe.children(self.main_window()["handle"]) if c["visible"] and c["id"] == SHEET_ID]
        return max(sheets, key=lambda c: c["w"] * c["h"]) if sheets else None

    def header(self, sheet):
        out = []
        for line in self.probe.ask("header " + sheet["handle"]) or []:
            f = line.split("\t")
            if len(f) >= 2:
                x, y, w, h = (int(v) for v in f[1].split())
                out.append({"text": f[0], "x": x, "y": y, "w": w, "h": h})
        return out

    # ---- input ----

    def click(self, w, button=1, dx=None, dy=None):
        x = w["x"] + (w["w"] // 2 if dx is None else dx)
        y = w["y"] + (w["h"] // 2 if dy is None else dy)
        self.desk.xdotool("mousemove", "--sync", str(x), str(y), "click", str(button))

    def press(self, dialog, id=None, text=None):
        self.click(self.wait_child(dialog, id=id, text=text))

    def key(self, *names):
        for name in names:
            self.desk.key(name)

    def type(self, text):
        # Keys of the keyboard's map only: xdotool types other characters by remapping a key for
        # each, which the terminal reads after the map changed back (Chinese comes from an input method).
        self.desk.type(text)

    def replace_text(self, dialog, id, text):
        field = self.wait_child(dialog, id=id)
        self.click(field)
        time.sleep(0.3)
        self.key("ctrl+a", "Delete")
        self.type(text)
        wait_for(lambda: (self.child(dialog, id=id) or {}).get("text") == text, timeout=20)

    def drag(self, start, end):
        d = self.desk
        d.xdotool("mousemove", "--sync", str(start[0]), str(start[1]))
        d.xdotool("mousedown", "1")
        for i in range(1, 11):
            d.xdotool("mousemove", "--sync", str(start[0] + (end[0] - start[0]) * i // 10),
                      str(start[1] + (end[1] - start[1]) * i // 10))
        d.xdotool("mouseup", "1")

    # ---- menus and pages ----

    def find_menus(self):
        """Tries the title band from the left once and keeps where each menu opens."""
        main = self.main_window()
        for dy in (12, 30):
            for dx in range(8, 900, 14):
                at = (main["x"] + dx, main["y"] + dy)
                self.desk.click(*at)
                items = wait_for(self.probe.menu, timeout=1, pause=0.1) or []
                texts = {i["text"] for i in items}
                for name, mark in MENU_MARKS.items():
                    if mark in texts and name not in self.menus:
                        self.menus[name] = at
                if items:
                    self.key("Escape")
                if len(self.menus) == len(MENU_MARKS):
                    return
            if self.menus:
                return

    def choose(self, *path):
        """A title band menu's item (through its sub-menus)."""
        if path[0] not in self.menus:
            self.find_menus()
        self.desk.click(*self.menus[path[0]])
        for text in path[1:]:
            item = wait_for(lambda: next((i for i in self.probe.menu() if i["text"] == text and i["enabled"]), None),
                            timeout=20)
            if not item:
                raise RuntimeError(f"the menu {path[0]} offers no {text}: {[i['text'] for i in self.probe.menu()]}")
            self.desk.click(item["x"] + item["w"] // 2, item["y"] + item["h"] // 2)

    def choose_shown(self, text):
        item = wait_for(lambda: next((i for i in self.probe.menu() if i["text"] == text and i["enabled"]), None),
                        timeout=20)
        if not item:
            raise RuntimeError(f"the menu offers no {text}: {[i['text'] for i in self.probe.menu()]}")
        self.desk.click(item["x"] + item["w"] // 2, item["y"] + item["h"] // 2)

    def page(self, name):
        items, self.layout_place = open_layout_menu(self.probe, self.desk, self.main_window(), self.layout_place)
        item = next(i for i in items if i["text"] == name)
        self.desk.click(item["x"] + item["w"] // 2, item["y"] + item["h"] // 2)
        self.settle()

    def settle(self, seconds=2.0):
        time.sleep(seconds)

    def wizard(self, text, target_changes=True):
        """Types into the view with the keyboard and takes the wizard's first match."""
        self.type(text)
        w = self.window(WIZARD, timeout=30)
        def lists():
            for c in self.probe.children(w["handle"]):
                if any(text in row for row in self.rows(c["handle"])):
                    return True
            return False
        wait_for(lists, timeout=30)
        self.key("Return")
        wait_for(lambda: not any(x["text"] == WIZARD for x in self.windows()), timeout=30)
        self.settle()

    def chart(self, code=STOCK):
        """The stock's K-line page, from the quote list."""
        self.page("报价列表")
        s = self.sheet()
        self.click(s)
        self.wizard(code)
        self.page("技术分析")

    def recover(self):
        for _ in range(4):
            if self.probe.menu():
                self.key("Escape")
            for d in self.dialogs() + [w for w in self.windows() if w["text"] == WIZARD]:
                self.key("Escape")
                time.sleep(0.3)
            time.sleep(0.3)
        try:
            self.page("报价列表")
        except Exception:
            pass


# ---- the steps ----

def quotes(g):
    g.page("报价列表")
    s = wait_for(g.sheet, timeout=60)
    wait_for(lambda: len([r for r in g.rows(s["handle"]) if r.strip()]) > 10, timeout=60)
    g.shot("quotes-a-shares.png")
    g.shot("page-4401.png")
    change = next(c for c in g.header(s) if c["text"].startswith("涨幅"))
    g.click(change)
    g.settle(3)
    g.shot("quotes-sorted.png")
    g.click(next(c for c in g.header(s) if c["text"] == "代码"))  # back to the code's order
    g.settle()
    g.click(s)
    g.type("6000")
    g.window(WIZARD, timeout=30)
    g.settle(2)
    g.shot("quotes-wizard.png")
    g.key("Escape")


def kline(g):
    g.chart()
    g.shot("kline-day.png")
    g.shot("page-4403.png")
    focus = g.focus()
    g.click(focus, dx=focus["w"] * 2 // 3, dy=focus["h"] // 3)
    g.key("Left", "Left", "Left")
    g.settle()
    g.shot("kline-cross-hair.png")
    g.key("Escape")
    g.wizard("92")
    g.settle(3)
    g.key("Up", "Up", "Up")  # today's bars are few: wider bars fill the pane
    g.shot("kline-5-minutes.png")
    g.wizard("96")


def intraday(g):
    g.chart()
    g.wizard("05")
    g.settle(3)
    g.shot("intraday.png")
    g.shot("page-4402.png")


def drawing(g):
    g.chart()
    g.key("alt+F12")
    palette = wait_for(lambda: next((w for w in g.windows() if w["class"] != MAIN_CLASS and w["w"] < 400
                                     and w["text"] != WIZARD), None), timeout=30)
    if not palette:
        raise RuntimeError("no drawing palette")
    tool = g.child(palette, text="线段")
    if tool:
        g.click(tool)
    else:
        g.click(palette, dx=20, dy=20)
    view = g.focus()
    main = g.main_window()
    g.drag((main["x"] + main["w"] // 3, main["y"] + main["h"] // 2), (main["x"] + main["w"] * 2 // 3, main["y"] + main["h"] // 4))
    g.settle()
    g.shot("kline-trend-line.png")


def formulas(g):
    g.chart()
    g.key("ctrl+f")
    manager = g.window("公式管理器")
    g.shot("formula-manager.png", manager)
    tree = g.wait_child(manager, cls="SysTreeView32")
    for row in g.rows(tree["handle"]):
        f = row.split("\t")
        if f[0] == "趋势型":
            x, y, w, h = (int(v) for v in f[1].split())
            g.desk.click(x + w // 2, y + h // 2)
    for name, source in (("BROKEN", "BROKEN:NOSUCH(C);"), ("MYMA", "MYMA:MA(C,7);")):
        g.press(manager, id=1024)  # 新建
        editor = g.window("指标公式编辑器")
        g.replace_text(editor, 1003, name)
        g.replace_text(editor, 1007, source)
        g.press(editor, id=IDOK)
        if name == "BROKEN":
            # The question over the editor, both in the picture.
            wait_for(lambda: len(g.dialogs()) > 2, timeout=20)
            g.shot("formula-editor-error.png", editor)
            g.key("Return")  # go on editing
            g.settle()
            g.press(editor, id=IDCANCEL)
            wait_for(lambda: len(g.dialogs()) > 2, timeout=10)
            g.key("Return")
        wait_for(lambda: not any(w["text"] == "指标公式编辑器" for w in g.windows()), timeout=20)
    g.press(manager, id=IDCANCEL)
    g.settle()
    g.chart()
    g.click(g.focus())
    g.wizard("MYMA")
    g.settle(3)
    g.shot("kline-formula-pane.png")


def settings(g):
    g.choose("系统", "系统设置")
    sheet = wait_for(lambda: next((d for d in g.dialogs()), None), timeout=30)
    print("  settings:", sheet["text"], [(c["class"], c["text"]) for c in g.probe.children(sheet["handle"])][:30])
    tabs = g.child(sheet, cls="SysTabControl32")
    g.click(tabs, dx=90, dy=10)  # its second tab, 技术分析
    g.shot("settings.png", sheet)
    g.key("Escape")


def alerts(g):
    # The quote list's first stock, whose price the list shows, charted by Enter on its row.
    g.page("报价列表")
    s = wait_for(g.sheet, timeout=60)
    column = [c["text"] for c in g.header(s)].index("现价")
    price = float(g.rows(s["handle"])[0].split("\t")[column])
    g.click(s, dx=150, dy=32)
    g.key("Return")
    g.settle(3)
    view = g.focus()
    g.click(view, button=3, dx=view["w"] // 2, dy=view["h"] // 3)
    g.choose_shown("设置预警")
    prices = g.window("修改预警价格条件")
    # An upper break just below the price: the next push at or above it fires.
    g.replace_text(prices, 25005, f"{price * 0.99:.2f}")
    g.shot("alert-price.png", prices)
    g.press(prices, id=IDOK)
    box = wait_for(lambda: next((d for d in g.dialogs() if d["text"] == "启动预警系统"), None), timeout=20)
    if box:
        g.press(box, id=IDOK)  # start the alert system
    g.settle()
    g.press(g.main_window(), id=103)  # the info bar's 列表
    window = g.window("条件预警")
    lists = [c for c in g.probe.children(window["handle"]) if c["visible"]]
    if not wait_for(lambda: any(g.rows(c["handle"]) for c in lists), timeout=180, pause=1):
        raise RuntimeError("the alert did not fire")
    g.shot("alert-window.png", window)
    g.shot("alert-info-bar.png")
    g.key("Escape")


def blocks(g):
    g.page("报价列表")
    s = g.sheet()
    g.click(s, dx=150, dy=32)
    g.click(s, button=3, dx=150, dy=32)
    g.choose_shown("添加到自定义板块")
    adding = g.window("添加到自定义板块")
    g.press(adding, id=1024)  # 新建板块
    name = g.window("新建自定义板块")
    g.replace_text(name, 1126, "Swing")
    g.replace_text(name, 1127, "SW")
    g.shot("block-new.png", name)
    g.press(name, id=IDOK)
    g.settle()
    g.press(adding, id=IDOK)
    g.settle()
    # The report's 自定▼ tab, on the strip under the list, offers 自定义板块管理.
    g.desk.click(738, s["y"] + s["h"] + 12)
    g.choose_shown("自定义板块管理")
    manager = g.window("自定义板块管理")
    g.settle()
    g.shot("block-manager.png", manager)
    g.press(manager, id=1114)  # 重命名
    name = wait_for(lambda: next((d for d in g.dialogs() if d["text"] not in ("自定义板块管理",)), None), timeout=20)
    g.replace_text(name, 1126, "Trend")
    g.shot("block-rename.png", name)
    g.press(name, id=IDOK)
    g.settle()
    g.press(manager, id=IDOK)


def backtest(g):
    # The settings name the first A share; its chart brings its history, which the run needs.
    g.chart("000001")
    g.choose("训练评测", "指标评测")
    settings = g.window("评测设置")
    # 选择指标: the trading formula MACD买卖 from the picker's tree.
    g.press(settings, id=1107)
    picker = g.window("选择量化指标")
    tree = g.wait_child(picker, id=1000)
    for row in g.rows(tree["handle"]):
        f = row.split("\t")
        if f[0].startswith("MACD买卖"):
            x, y, w, h = (int(v) for v in f[1].split())
            g.desk.click(x + w // 2, y + h // 2)
    g.press(picker, id=IDOK)
    wait_for(lambda: g.child(settings, id=1163)["text"], timeout=20)
    g.shot("backtest-settings.png", settings)
    g.press(settings, id=IDOK)
    # The run asks for the stock's history first when it is not at hand: 确定 downloads it.
    wait_for(lambda: not g.dialogs(), timeout=300, pause=1)
    g.settle(5)
    g.shot("backtest-result.png")


def cloud(g):
    g.choose("系统", "云端上传")
    upload = wait_for(lambda: next(iter(g.dialogs()), None), timeout=60)
    def status():
        return next((c["text"] for c in g.probe.children(upload["handle"]) if "云端" in c["text"] and "上传" in c["text"]), None)
    wait_for(status, timeout=90, pause=1)
    g.shot("cloud-upload.png", upload)
    g.key("Escape")
    g.settle()
    g.choose("系统", "云同步")
    # It asks whether to go on (the program ends after a sync that writes); a cloud copy equal to
    # the local files is then told in the sync window.
    def current():
        for d in g.dialogs():
            texts = [c["text"] for c in g.probe.children(d["handle"])]
            if any("最新" in t for t in texts):
                return d
            if any("继续此操作" in t for t in texts):
                g.press(d, id=IDOK)
        return None
    sync = wait_for(current, timeout=90, pause=1)
    if not sync:
        raise RuntimeError("the sync window did not say the data are current")
    g.shot("cloud-sync.png", sync)
    g.key("Escape")


def quote_server(run_dir):
    """The loopback market-data server that scripts/run started for this run: its pid, command line and folder."""
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                argv = [a.decode() for a in f.read().split(b"\0") if a]
        except OSError:
            continue
        if argv and argv[0].endswith("quote-server") and run_dir in " ".join(argv):
            return int(pid), argv, os.readlink(f"/proc/{pid}/cwd")
    return None, None, None


def connection(g):
    """The market-data server goes away and comes back: the info bar says so, the lists follow again."""
    g.page("报价列表")
    pid, argv, folder = quote_server(g.run_dir)
    if not pid:
        raise RuntimeError("the loopback server of this run was not found")
    os.kill(pid, signal.SIGTERM)
    # The info bar draws 脱机运行 and 连接正常 itself (no window text to wait for): a lost
    # connection shows within seconds, a reconnect within the terminal's retry period.
    g.settle(20)
    g.shot("offline.png")
    log = open(os.path.join(g.run_dir, "log", "quote-server.again"), "w")
    g.restarted = subprocess.Popen(argv, cwd=folder, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    g.settle(60)
    g.shot("reconnected.png")


def every_page(g):
    # The stock's pages first, with the stock current; the futures page makes a contract current;
    # 综合排名 takes longest to fill.
    g.chart()
    last = ["期货行情", "综合排名"]
    for name in [p for p in PAGES if p not in last] + last:
        g.page(name)
        g.settle(3)
        for d in g.dialogs():
            g.shot(f"page-{PAGES[name]}-dialog.png", d)
            g.key("Escape")
        g.shot(f"page-{PAGES[name]}.png")


STEPS = [
    ("quotes", quotes),
    ("kline", kline),
    ("intraday", intraday),
    ("drawing", drawing),
    ("formulas", formulas),
    ("settings", settings),
    ("alerts", alerts),
    ("blocks", blocks),
    ("backtest", backtest),
    ("cloud", cloud),
    ("pages", every_page),
    # Last: the server is stopped and started again.
    ("connection", connection),
]
