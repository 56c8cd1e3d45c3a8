// System colours and metrics, monitors and work areas, text conversion and the line walker.
#include "platform/winui/dc_impl.h"
#include "platform/winui/testing.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace qen::winui {
// Answers the Windows calls for system colours, metrics and monitors by way of Qt, and converts
// colours and strings between the two. The monitor functions work from screen_list, built afresh
// on each call from a test's screens, else from Qt's, else from one default screen; it is
// therefore not empty, and its first entry counts as the primary monitor. Monitor handles are
// positions in that list and keep their meaning while the screens stay the same. RECT excludes its
// right and bottom edges where QRect includes them, so qrect and rect_of convert at the borders.
bool desktop_windows() {
    static const bool on = QGuiApplication::platformName() != QLatin1String("offscreen");
    return on;
}

QColor to_qcolor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Qt keeps red in the high colour byte and COLORREF in the low one: 0xFF8000 becomes 0x0080FF. An
// alpha byte is dropped.
COLORREF from_qrgb(unsigned rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

QString to_qstring(const std::wstring& s) { return QString::fromWCharArray(s.data(), static_cast<qsizetype>(s.size())); }

// A negative count means text up to its terminating zero; otherwise exactly count characters are
// taken and no zero is needed.
QString to_qstring(LPCTSTR s, int count) {
    if (!s) return QString();
    const size_t n = count < 0 ? std::wcslen(s) : static_cast<size_t>(count);
    return QString::fromWCharArray(s, static_cast<qsizetype>(n));
}

std::wstring from_qstring(const QString& s) { return s.toStdWString(); }

}  // namespace qen::winui

using namespace qen::winui;

// A fixed palette, independent of the desktop's theme. An unknown index gives 0, which cannot be
// told from black.
DWORD GetSysColor(int index) {
    switch (index) {
        case COLOR_SCROLLBAR: return RGB(200, 200, 200);
        case COLOR_BACKGROUND: return RGB(0, 0, 0);
        case COLOR_ACTIVECAPTION: return RGB(153, 180, 209);
        case COLOR_INACTIVECAPTION: return RGB(191, 205, 219);
        case COLOR_MENU: return RGB(240, 240, 240);
        case COLOR_WINDOW: return RGB(255, 255, 255);
        case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
        case COLOR_MENUTEXT: return RGB(0, 0, 0);
        case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
        case COLOR_CAPTIONTEXT: return RGB(0, 0, 0);
        case COLOR_ACTIVEBORDER: return RGB(180, 180, 180);
        case COLOR_INACTIVEBORDER: return RGB(244, 247, 252);
        case COLOR_APPWORKSPACE: return RGB(171, 171, 171);
        case COLOR_HIGHLIGHT: return RGB(51, 153, 255);
        case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
        case COLOR_BTNFACE: return RGB(240, 240, 240);
        case COLOR_BTNSHADOW: return RGB(160, 160, 160);
        case COLOR_GRAYTEXT: return RGB(109, 109, 109);
        case COLOR_BTNTEXT: return RGB(0, 0, 0);
        case COLOR_INACTIVECAPTIONTEXT: return RGB(0, 0, 0);
        case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
        case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
        case COLOR_3DLIGHT: return RGB(227, 227, 227);
        case COLOR_INFOTEXT: return RGB(0, 0, 0);
        case COLOR_INFOBK: return RGB(255, 255, 225);
        case COLOR_HOTLIGHT: return RGB(0, 102, 204);
        case COLOR_GRADIENTACTIVECAPTION: return RGB(185, 209, 234);
        case COLOR_GRADIENTINACTIVECAPTION: return RGB(215, 228, 242);
        case COLOR_MENUHILIGHT: return RGB(51, 153, 255);
        case COLOR_MENUBAR: return RGB(240, 240, 240);
        default: return 0;
    }
}

// Each brush is made at its first use and kept in the table, so callers asking for the same index
// share one handle.
HBRUSH GetSysColorBrush(int index) {
    static HBRUSH brushes[31] = {};
    if (index < 0 || index > 30) return nullptr;
    if (!brushes[index]) {
        brushes[index] = CreateSolidBrush(GetSysColor(index));
        // Marked as stock because the table keeps the handle for later callers.
        static_cast<GdiData*>(static_cast<HGDIOBJ>(brushes[index]))->stock = true;
    }
    return brushes[index];
}

namespace qen::winui {
namespace {
// Screens a test has put in place of the desktop's.
std::vector<testing::ScreenSpec>& test_screens() {
    // A local static is built at the first call, so it does not depend on the order in which files
    // are initialised.
    static std::vector<testing::ScreenSpec> v;
    return v;
}

// QRect's second corner lies inside the rectangle, hence the minus one: 0,0,1920,1080 ends at
// 1919,1079 and is still 1920 wide.
QRect qrect(const RECT& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }
}  // namespace

// An empty list brings the desktop's own screens back.
void set_test_screens(std::vector<testing::ScreenSpec> screens) { test_screens() = std::move(screens); }

// The monitors, the primary one first.
std::vector<ScreenArea> screen_list() {
    std::vector<ScreenArea> out;
    // The test's order is kept, so its first screen acts as the primary one.
    if (!test_screens().empty()) {
        for (const testing::ScreenSpec& s : test_screens()) out.push_back({qrect(s.monitor), qrect(s.work)});
        return out;
    }
    if (QGuiApplication::instance()) {
        QScreen* primary = QGuiApplication::primaryScreen();
        // The primary screen goes in first and the loop skips it, since GetSystemMetrics and the
        // handle numbering rely on that place.
        if (primary) out.push_back({primary->geometry(), primary->availableGeometry()});
        for (QScreen* s : QGuiApplication::screens())
            if (s != primary) out.push_back({s->geometry(), s->availableGeometry()});
    }
    // Without an application object or screens there is still one entry, so callers may use
    // front() unchecked.
    if (out.empty()) out.push_back({QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)});
    return out;
}
}  // namespace qen::winui

namespace {
// The smallest rectangle around all monitors. With a 1280-wide one to the left of a 1920-wide
// primary, it starts at x -1280 and is 3200 wide.
QRect virtual_desktop() {
    QRect r;
    for (const ScreenArea& s : screen_list()) r |= s.geometry;
    return r;
}
}  // namespace

int GetSystemMetrics(int index) {
    const ScreenArea primary = screen_list().front();
    const QRect screen = primary.geometry;
    const QRect work = primary.work;
    switch (index) {
        case SM_CXSCREEN: return screen.width();
        case SM_CYSCREEN: return screen.height();
        case SM_CXVSCROLL: case SM_CXHSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: return 17;
        case SM_CXHTHUMB: case SM_CYVTHUMB: return 17;
        case SM_CYCAPTION: return 23;
        case SM_CXBORDER: case SM_CYBORDER: return 1;
        case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
        case SM_CXFRAME: case SM_CYFRAME: return 4;
        case SM_CXEDGE: case SM_CYEDGE: return 2;
        case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
        case SM_CXSMICON: case SM_CYSMICON: return 16;
        case SM_CYMENU: return 20;
        case SM_CYSMCAPTION: return 17;
        case SM_CXSIZE: case SM_CYSIZE: return 23;
        case SM_CXMIN: return 136;
        case SM_CYMIN: return 39;
        case SM_CXMINTRACK: return 136;
        case SM_CYMINTRACK: return 39;
        case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
        case SM_CXFULLSCREEN: return work.width();
        // Takes off the 23 pixels that SM_CYCAPTION reports.
        case SM_CYFULLSCREEN: return work.height() - 23;
        case SM_CXMAXIMIZED: return work.width() + 8;
        case SM_CYMAXIMIZED: return work.height() + 8;
        case SM_CXMAXTRACK: return virtual_desktop().width() + 12;
        case SM_CYMAXTRACK: return virtual_desktop().height() + 12;
        case SM_XVIRTUALSCREEN: return virtual_desktop().x();
        case SM_YVIRTUALSCREEN: return virtual_desktop().y();
        case SM_CXVIRTUALSCREEN: return virtual_desktop().width();
        case SM_CYVIRTUALSCREEN: return virtual_desktop().height();
        case SM_CMONITORS: return static_cast<int>(screen_list().size());
        default: return 0;
    }
}

UINT GetDoubleClickTime() { return 500; }

namespace {
// A monitor handle is its place in the screen list, plus one.
HMONITOR monitor_handle(int index) { return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(index + 1)); }

// Picks the screen sharing the largest area with r; flags matter just when no screen overlaps it.
// The nearest screen is worked out in the same pass in case it is needed.
HMONITOR monitor_for(const QRect& r, DWORD flags) {
    const std::vector<ScreenArea> screens = screen_list();
    int best = -1;
    long long best_area = 0, best_dist = -1;
    int nearest = -1;
    for (int i = 0; i < static_cast<int>(screens.size()); ++i) {
        const QRect g = screens[static_cast<size_t>(i)].geometry;
        const QRect both = g & r;
        // Widened before multiplying so that large rectangles do not overflow an int.
        const long long area = both.isEmpty() ? 0 : static_cast<long long>(both.width()) * both.height();
        // The comparison is strict, so of two equal overlaps the earlier screen wins.
        if (area > best_area || (area > 0 && best < 0) || (r.width() <= 1 && g.contains(r.topLeft()) && best < 0))
            best = i, best_area = area;
        const QPoint c = r.center();
        // The distance from the centre to the screen along one axis, 0 when within it: for a
        // screen from 0 to 1919, x 2000 gives 81. Squares are compared, so no root is needed.
        const long long dx = std::max({g.left() - c.x(), 0, c.x() - g.right()});
        const long long dy = std::max({g.top() - c.y(), 0, c.y() - g.bottom()});
        if (best_dist < 0 || dx * dx + dy * dy < best_dist) best_dist = dx * dx + dy * dy, nearest = i;
    }
    if (best >= 0) return monitor_handle(best);
    if (flags == MONITOR_DEFAULTTONULL) return nullptr;
    if (flags == MONITOR_DEFAULTTOPRIMARY) return monitor_handle(0);
    return nearest >= 0 ? monitor_handle(nearest) : nullptr;
}

// Adds the width to the left edge because QRect::right() is one less than the exclusive edge a
// RECT needs.
RECT rect_of(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
}  // namespace

// A one-pixel rectangle overlaps just those screens that contain the point.
HMONITOR MonitorFromPoint(POINT pt, DWORD flags) { return monitor_for(QRect(pt.x, pt.y, 1, 1), flags); }

HMONITOR MonitorFromRect(LPCRECT r, DWORD flags) {
    if (!r) return nullptr;
    return monitor_for(QRect(QPoint(r->left, r->top), QPoint(r->right - 1, r->bottom - 1)), flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
    RECT r;
    // Without a window rectangle, the pixel at the origin stands in for it, unless the caller
    // asked for null.
    if (!GetWindowRect(hwnd, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : monitor_for(QRect(0, 0, 1, 1), flags);
    // An empty window is widened to one pixel, as an empty rectangle has no area to share with a
    // screen.
    if (r.right <= r.left) r.right = r.left + 1;
    if (r.bottom <= r.top) r.bottom = r.top + 1;
    return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfo(HMONITOR monitor, LPMONITORINFO info) {
    const std::vector<ScreenArea> screens = screen_list();
    const auto i = static_cast<size_t>(reinterpret_cast<uintptr_t>(monitor));
    // The handle counts from one, so 0 and values beyond the current list are refused.
    if (i == 0 || i > screens.size() || !info) return FALSE;
    info->rcMonitor = rect_of(screens[i - 1].geometry);
    info->rcWork = rect_of(screens[i - 1].work);
    info->dwFlags = i == 1 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

BOOL EnumDisplayMonitors(HDC, LPCRECT clip, MONITORENUMPROC proc, LPARAM data) {
    if (!proc) return FALSE;
    const std::vector<ScreenArea> screens = screen_list();
    for (size_t i = 0; i < screens.size(); ++i) {
        RECT r = rect_of(screens[i].geometry);
        // Rectangles that just touch do not count: a clip starting at x 1920 leaves out a screen
        // ending there.
        if (clip && (r.right <= clip->left || r.left >= clip->right || r.bottom <= clip->top || r.top >= clip->bottom)) continue;
        // The callback gets a local copy of the rectangle, and a zero reply ends the walk.
        if (!proc(monitor_handle(static_cast<int>(i)), nullptr, &r, data)) break;
    }
    return TRUE;
}

// Two actions are known here; another action, or a null out, gives FALSE with nothing written.
BOOL SystemParametersInfo(UINT action, UINT, LPVOID out, UINT) {
    switch (action) {
        case SPI_GETWORKAREA:
            if (!out) return FALSE;
            *static_cast<RECT*>(out) = rect_of(screen_list().front().work);
            return TRUE;
        case SPI_GETDRAGFULLWINDOWS:
            if (!out) return FALSE;
            *static_cast<BOOL*>(out) = TRUE;
            return TRUE;
        default: return FALSE;
    }
}

// proc is called without a check, so it must not be null; data reaches it unchanged with each
// point.
void LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC proc, LPARAM data) {
    walk_line(x1, y1, x2, y2, [&](int x, int y) { proc(x, y, data); });
}
