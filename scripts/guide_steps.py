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

    def shown_titles(self, pattern="."):
        """The titles of the shown top-level windows, as the window system knows them."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern, "getwindowname", "%@"],
                               env=self.desk.env, capture_output=True, text=True).stdout
        return [t for t in found.splitlines() if t]

    def message_box(self, title, timeout=20):
        """Waits for a message box (the toolkit's own window, which the inspection socket does not
        list): the window system names its title."""
        if not wait_for(lambda: self.shown_titles(f"^{title}$"), timeout=timeout):
            raise RuntimeError(f"no message box {title!r}")
        time.sleep(0.5)

    def message_boxes(self):
        """The titles of the shown message boxes: the top-level windows that are neither the main
        window nor a window the inspection socket lists."""
        listed = {w["text"] for w in self.windows()}
        return [t for t in self.shown_titles() if t not in listed]

    def left_open(self):
        """What a step left over the main window: a menu, dialogs or message boxes (the next step's
        clicks would reach those)."""
        left = [w["text"] for w in self.dialogs()] + self.message_boxes()
        if self.probe.menu():
            left.append("a menu")
        return left

    def gone(self, caption, timeout=30):
        return wait_for(lambda: not any(w["text"] == caption for w in self.windows()), timeout=timeout)

    def dialogs(self):
        return [w for w in self.windows() if w["class"] == DIALOG_CLASS]

    def child(self, window, id=None, text=None, cls=None):
        """The shown child that matches; by id also a hidden one (a label read for its text), but a
        shown one first: several views of a frame carry the same id, and a click on the hidden one's
        place reaches whatever is shown there."""
        hidden = None
        for c in self.probe.children(window["handle"]):
            if (id is None or c["id"] == id) and (text is None or c["text"] == text) and (cls is None or c["class"] == cls):
                if c["visible"]:
                    return c
                if id is not None and hidden is None:
                    hidden = c
        return hidden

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

    def at(self, x, y, button=1, repeat=1):
        """Clicks at (x, y) on the screen. The move waits until the pointer is there (--sync), except
        where it is there already: a move to the same place would wait for a motion that never comes."""
        here = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=self.desk.env, capture_output=True,
                              text=True).stdout
        move = ["mousemove", str(x), str(y)]
        if f"X={x}\nY={y}\n" not in here:
            move.insert(1, "--sync")
        self.desk.xdotool(*move, "click", "--repeat", str(repeat), str(button))

    def click(self, w, button=1, dx=None, dy=None):
        self.at(w["x"] + (w["w"] // 2 if dx is None else dx), w["y"] + (w["h"] // 2 if dy is None else dy), button)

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
                self.at(*at)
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
        self.at(*self.menus[path[0]])
        for text in path[1:]:
            item = wait_for(lambda: next((i for i in self.probe.menu() if i["text"] == text and i["enabled"]), None),
                            timeout=20)
            if not item:
                raise RuntimeError(f"the menu {path[0]} offers no {text}: {[i['text'] for i in self.probe.menu()]}")
            self.at(item["x"] + item["w"] // 2, item["y"] + item["h"] // 2)

    def choose_shown(self, text):
        item = wait_for(lambda: next((i for i in self.probe.menu() if i["text"] == text and i["enabled"]), None),
                        timeout=20)
        if not item:
            raise RuntimeError(f"the menu offers no {text}: {[i['text'] for i in self.probe.menu()]}")
        self.at(item["x"] + item["w"] // 2, item["y"] + item["h"] // 2)

    def page(self, name):
        items, self.layout_place = open_layout_menu(self.probe, self.desk, self.main_window(), self.layout_place)
        item = next(i for i in items if i["text"] == name)
        self.at(item["x"] + item["w"] // 2, item["y"] + item["h"] // 2)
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
        """Escape until only the main window is up: menus, dialogs, the wizard and message boxes (which
        only the window system lists) go."""
        for _ in range(8):
            if not (self.probe.menu() or self.dialogs() or len(self.shown_titles()) > 1
                    or any(w["text"] == WIZARD for w in self.windows())):
                break
            self.key("Escape")
            time.sleep(0.5)
        try:
            self.page("报价列表")
        except Exception:
            pass


# ---- the steps ----

def tree_row(g, tree, text, timeout=20):
    """The tree's shown row whose text starts with TEXT: (x, y, w, h) on the screen."""
    def find():
        for row in g.rows(tree["handle"]):
            f = row.split("\t")
            if f[0].startswith(text) and len(f) > 1:
                return tuple(int(v) for v in f[1].split())
        return None
    found = wait_for(find, timeout=timeout)
    if not found:
        raise RuntimeError(f"no tree row {text!r}: {[r.split(chr(9))[0] for r in g.rows(tree['handle'])]}")
    return found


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
    # Back to the code's order, rising: a click on 代码 sorts it falling first (the arrow is drawn,
    # not in the header's text), the next one rising. The later steps take the list's first stock
    # and the pages after keep the order.
    code = next(c for c in g.header(s) if c["text"] == "代码")
    for _ in range(2):
        g.click(code)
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
    palette = g.window("绘图工具", timeout=30)

    def trend_tool():
        """The palette's 线段 button, where the palette says it draws it ("text<TAB>x y w h" rows)."""
        for row in g.rows(palette["handle"]):
            f = row.split("\t")
            if len(f) == 2 and f[0] == "线段":
                x, y, w, h = (int(v) for v in f[1].split())
                return x + w // 2, y + h // 2
        return None

    place = wait_for(trend_tool, timeout=20)
    if not place:
        raise RuntimeError("the drawing palette shows no 线段")
    g.at(*place)
    main = g.main_window()
    g.drag((main["x"] + main["w"] // 3, main["y"] + main["h"] // 2), (main["x"] + main["w"] * 2 // 3, main["y"] + main["h"] // 4))
    # The pointer resting on a bar shows the bar's tip box over the line: it goes to the status bar.
    g.desk.xdotool("mousemove", "--sync", str(main["x"] + 4), str(main["y"] + main["h"] - 4))
    g.settle()
    g.shot("kline-trend-line.png")
    # Alt+F12 again puts the palette away: it would stand over the next steps' pages.
    g.key("alt+F12")
    if not g.gone("绘图工具", timeout=20):
        raise RuntimeError("Alt+F12 left the drawing palette open")


def formulas(g):
    g.chart()
    g.key("ctrl+f")
    manager = g.window("公式管理器")
    g.shot("formula-manager.png", manager)
    tree = g.wait_child(manager, cls="SysTreeView32")
    x, y, w, h = tree_row(g, tree, "趋势型")
    g.at(x + w // 2, y + h // 2)
    for name, source in (("BROKEN", "BROKEN:NOSUCH(C);"), ("MYMA", "MYMA:MA(C,7);")):
        g.press(manager, id=1024)  # 新建
        editor = g.window("指标公式编辑器")
        g.replace_text(editor, 1003, name)
        g.replace_text(editor, 1007, source)
        if name == "BROKEN":
            # 编译 writes the error under the source; 确定 then asks whether to go on editing: the
            # question over the editor and the error, both in the picture.
            g.press(editor, id=1009)  # 编译
            if not wait_for(lambda: "编译失败" in (g.child(editor, id=1008) or {}).get("text", ""), timeout=20):
                raise RuntimeError("the editor did not tell the error")
            g.press(editor, id=IDOK)
            g.message_box("指标编译失败")
            g.shot("formula-editor-error.png", editor)
            g.key("Return")  # go on editing
            g.settle()
            g.press(editor, id=IDCANCEL)
            g.message_box("指标编辑")  # leave it unsaved
            g.key("Return")
        else:
            g.press(editor, id=IDOK)
        g.gone("指标公式编辑器", timeout=20)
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
    g.message_box("启动预警系统")
    g.key("Return")  # 确定: start the alert system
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
    g.at(738, s["y"] + s["h"] + 12)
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


def chart_drawn(g):
    """Whether the K-line shows its bars: the main pane's title names the period and a figure of the
    bars (a decimal point)."""
    for c in g.probe.children(g.main_window()["handle"]):
        if c["visible"] and c["w"] >= 200:
            panes = g.rows(c["handle"])
            if panes and "线" in panes[0] and "." in panes[0]:
                return True
    return False


def review_trades(g):
    """The fills the back-test page lists once a run is shown (its summary's rows are two cells
    each, a fill's more than four)."""
    for c in g.probe.children(g.main_window()["handle"]):
        if not c["visible"] or c["w"] < 200:
            continue
        lines = g.rows(c["handle"])
        if lines and lines[0].startswith("评测指标\t"):
            return [line for line in lines if len(line.split("\t")) > 4]
    return []


def backtest(g):
    """A MACD back-test of the guide's stock. Its K-line brings the stock's day history, which a
    run reads from this machine; 选择股票 gives the settings the stock by its code (typed into the
    picker, which takes the keyboard wizard's match)."""
    g.chart()
    if not wait_for(lambda: chart_drawn(g), timeout=120, pause=1):
        raise RuntimeError("the K-line of " + STOCK + " shows no bars")
    g.choose("训练评测", "指标评测")
    settings = g.window("评测设置")
    g.press(settings, id=1165)  # 选择股票
    g.window("选择股票")
    g.wizard(STOCK)
    if not g.gone("选择股票", timeout=20):
        raise RuntimeError("the wizard's stock did not close the picker")
    line = wait_for(lambda: (lambda t: t if t.startswith(STOCK + " ") and len(t) > len(STOCK) + 1 else None)(
        (g.child(settings, id=1125) or {}).get("text", "")), timeout=20)
    if not line:
        raise RuntimeError("the settings do not name the stock: " + (g.child(settings, id=1125) or {}).get("text", ""))
    # 选择指标: the trading formula MACD买卖 from the picker's tree.
    g.press(settings, id=1107)
    picker = g.window("选择量化指标")
    tree = g.wait_child(picker, id=1000)
    x, y, w, h = tree_row(g, tree, "MACD买卖")
    g.at(x + w // 2, y + h // 2)
    g.press(picker, id=IDOK)
    wait_for(lambda: (g.child(settings, id=1163) or {}).get("text"), timeout=20)
    g.shot("backtest-settings.png", settings)
    g.press(settings, id=IDOK)
    # The run shows its progress, then the page its fills; a refusal comes as a message box,
    # which the step closes before it fails.
    ended = wait_for(lambda: review_trades(g) or g.message_boxes(), timeout=300, pause=1)
    if not review_trades(g):
        boxes = g.message_boxes()
        if boxes:
            g.key("Return")
            g.settle()
        raise RuntimeError(f"the back-test showed no fills; message boxes: {boxes}; waited: {bool(ended)}")
    wait_for(lambda: not g.dialogs(), timeout=60, pause=1)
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
    g.message_box("云同步")
    g.key("Return")
    def current():
        for d in g.dialogs():
            if any("最新" in c["text"] for c in g.probe.children(d["handle"])):
                return d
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


def download_day_bars(g):
    """盘后数据下载 of every A share's day bars, from the info bar's 下载: a formula condition reads each
    stock's own history, which the terminal holds only for the stocks charted so far."""
    g.press(g.main_window(), id=104)
    dialog = g.window("盘后数据下载")
    tree = g.wait_child(dialog, id=28000)
    x, y, w, h = tree_row(g, tree, "日线数据")
    g.at(x - 10, y + h // 2)  # the row's check box, left of its text
    g.click(g.wait_child(dialog, id=28005), dx=8)  # 所有A股 (a fresh installation keeps no range)
    g.press(dialog, id=28001)  # 开始
    if not wait_for(lambda: (g.child(dialog, id=28009) or {}).get("text") == "下载完毕", timeout=1800, pause=2):
        raise RuntimeError("the download did not end: " + str((g.child(dialog, id=28009) or {}).get("text")))
    g.key("Return")  # its 已经完成 message
    g.settle()
    g.press(dialog, id=IDCANCEL)  # 隐藏
    g.settle()


def screening(g):
    download_day_bars(g)
    g.choose("选股", "条件选股")
    dialog = g.window("条件选股")
    g.settle()
    # The range: 沪深A股, ticked by its box left of the row's text (a fresh installation ticks none).
    ranges = g.wait_child(dialog, id=1025)
    x, y, w, h = tree_row(g, ranges, "沪深A股")
    g.at(x - 12, y + h // 2)
    wait_for(lambda: (g.child(dialog, id=1043) or {}).get("text", "0 支") != "0 支", timeout=20)
    g.press(dialog, id=1026)  # 添加条件
    add = g.window("添加选股指标")
    tree = g.wait_child(add, id=1000)
    # 选股指标 → 技术指标 → 均线金叉, each group chosen and opened by the Right key where it is closed.
    for group in ("选股指标", "技术指标"):
        if any(r.startswith("均线金叉") for r in g.rows(tree["handle"])):
            break
        x, y, w, h = tree_row(g, tree, group)
        g.at(x + w // 2, y + h // 2)
        g.key("Right")
        g.settle(1)
    x, y, w, h = tree_row(g, tree, "均线金叉")
    g.at(x + w // 2, y + h // 2)
    g.settle()
    g.shot("screening-condition.png", add)
    g.press(add, id=IDOK)
    wait_for(lambda: g.rows(g.wait_child(dialog, id=1029)["handle"]), timeout=20)
    print("  range:", g.child(dialog, id=1043)["text"])
    g.press(dialog, id=1039)  # 执行
    if not wait_for(lambda: "选股结束" in (g.child(dialog, id=1035) or {}).get("text", ""), timeout=900, pause=1):
        raise RuntimeError("the screening did not end: " + (g.child(dialog, id=1035) or {}).get("text", "")[-200:])
    g.shot("screening.png", dialog)
    g.press(dialog, id=IDCANCEL)  # 关闭: 临时选股 shows the result
    g.settle(3)
    g.shot("screening-result.png")


# The training panel draws its buttons itself (no windows to find): the chart takes the view's left
# 77 %, the panel's buttons sit below its title (150) and account (90) bands, centred in a band of
# 90 as two rows of three, 70 wide and 24 high with 10 between.
TRAINING_BUTTONS = ["开始训练", "下一天", "自动播放", "买入", "卖出", "交易明细"]


def training_button(view, name):
    """The middle of the panel's button NAME on the screen (a stock's run)."""
    i = TRAINING_BUTTONS.index(name)
    left = view["x"] + int(0.77 * view["w"])
    width = max(1, min(70, (view["w"] - left + view["x"] - 4 * 10) // 3))
    top = view["y"] + 150 + 90 + (90 - (2 * 24 + 10)) // 2
    return left + 10 + (i % 3) * (width + 10) + width // 2, top + (i // 3) * (24 + 10) + 12


def training(g):
    """K-line training of the charted stock: a set-up, a buy, a sell some days later, the fills."""
    g.chart()
    g.choose("训练评测", "K线训练")
    def training_view():
        # The page's area: its view, or the splitter around it (a pixel larger), whichever the page has.
        shown = [c for c in g.probe.children(g.main_window()["handle"]) if c["visible"] and c["h"] > 400]
        return max(shown, key=lambda c: c["w"] * c["h"]) if shown else None
    view = wait_for(training_view, timeout=60)
    if not view:
        raise RuntimeError("no training view")
    g.settle(3)

    def panel(name):
        g.at(*training_button(view, name))

    def set_up():
        # The first click may come before the page has laid its panel out: clicked again until it opens.
        if not any(w["text"] == "训练任务" for w in g.windows()):
            panel("开始训练")
        return wait_for(lambda: next((w for w in g.windows() if w["text"] == "训练任务"), None), timeout=5)
    setup = wait_for(set_up, timeout=60)
    if not setup:
        raise RuntimeError("开始训练 did not open the set-up")
    g.press(setup, id=1118)  # 当前股票
    g.press(setup, id=1128)  # 指定起始日期: the run starts a hundred days back (隐藏名称 is ticked already)
    g.shot("training-setup.png", setup)
    g.press(setup, id=IDOK)
    g.gone("训练任务", timeout=30)
    g.settle(3)
    # A month of bars before the buy, another before the sell, two weeks after: a chart with a story.
    def next_days(n):
        for _ in range(n):
            panel("下一天")
            time.sleep(0.4)
    # The panel's button opens the order window; the share button, then 确认 (id 1107) places it.
    def order(button, title, share_id, picture):
        panel(button)
        window = g.window(title)
        g.press(window, id=share_id)
        g.shot(picture, window)
        g.press(window, id=1107)
        g.gone(title, timeout=30)
    next_days(20)
    order("买入", "委托买入", 1118, "training-buy.png")  # 半仓
    next_days(20)
    order("卖出", "委托卖出", 1117, "training-sell.png")  # 全仓
    next_days(10)
    g.settle()
    g.shot("training-run.png")
    panel("交易明细")
    fills = g.window("交易明细")
    g.shot("training-fills.png", fills)
    g.press(fills, id=IDCANCEL)
    g.settle()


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
    ("screening", screening),
    ("training", training),
    ("cloud", cloud),
    ("pages", every_page),
    # Last: the server is stopped and started again.
    ("connection", connection),
]
