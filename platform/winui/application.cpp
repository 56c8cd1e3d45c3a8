#include "platform/winui/application.h"

#include "platform/winui/probe.h"
#include "platform/winui/window_impl.h"

#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QWindow>

namespace qen::winui {
QObject* gui_pump();
int run_message_loop();

namespace {
// The faces the program names, mapped to installed fonts. The Song faces draw every Latin
// character at half the width of a Chinese one, and texts are laid out in columns with spaces for
// them (the company pages' tables): a face of the same kind stands in. The Latin faces take one of
// Arial's widths: the charts' axes leave room for their labels by those (an index's 4025.99 fits
// the intraday chart's 52 pixels in Arial, not in a wider face).
void add_font_substitutes() {
    const QStringList song = {QStringLiteral("WenQuanYi Zen Hei Mono"), QStringLiteral("Noto Sans Mono CJK SC"),
                              QStringLiteral("WenQuanYi Zen Hei")};
    for (const char* face : {"宋体", "新宋体", "SimSun", "NSimSun"}) QFont::insertSubstitutions(QString::fromUtf8(face), song);
    const QStringList cjk = {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
                             QStringLiteral("Noto Sans SC")};
    for (const char* face : {"微软雅黑", "Microsoft Yahei", "Microsoft YaHei", "黑体", "SimHei", "楷体", "仿宋"})
        QFont::insertSubstitutions(QString::fromUtf8(face), cjk);
    const QStringList latin = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                               QStringLiteral("WenQuanYi Zen Hei")};
    for (const char* face : {"MS Shell Dlg", "MS Shell Dlg 2", "MS Sans Serif", "Tahoma", "Arial", "Verdana",
                             "Segoe UI", "System"})
        QFont::insertSubstitutions(QString::fromUtf8(face), latin);
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("DejaVu Sans Mono")});
}

// Tells every top-level window that the screens changed.
void announce_display_change() {
    const QScreen* s = QGuiApplication::primaryScreen();
    const LPARAM size =
        s ? MAKELPARAM(static_cast<WORD>(s->geometry().width()), static_cast<WORD>(s->geometry().height())) : 0;
    for (WndImpl* top : top_level_windows()) SendMessage(top->hwnd, WM_DISPLAYCHANGE, 32, size);
}

void watch_screen(QScreen* screen) {
    QObject::connect(screen, &QScreen::geometryChanged, gui_pump(), [] { announce_display_change(); });
}
}  // namespace

void InitializeGui(int& argc, char** argv) {
    if (QCoreApplication::instance()) return;
    static QApplication* app = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    add_font_substitutes();
    QObject* pump = gui_pump();
    for (QScreen* s : QGuiApplication::screens()) watch_screen(s);
    QObject::connect(app, &QGuiApplication::screenAdded, pump, [](QScreen* s) {
        watch_screen(s);
        announce_display_change();
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, pump, [] { announce_display_change(); });
    // Activation changed by the desktop (a click on another window, another application).
    if (desktop_windows())
        QObject::connect(app, &QGuiApplication::focusWindowChanged, pump, [](QWindow* window) { desktop_activated(window); });
    // Another application taking the desktop ends any capture-based tracking.
    QObject::connect(app, &QGuiApplication::applicationStateChanged, pump, [](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            if (HWND c = GetCapture()) SendMessage(c, WM_CANCELMODE, 0, 0);
    });
    start_probe_if_asked();
}

bool GuiInitialized() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

int RunMessageLoop() { return QCoreApplication::instance() ? run_message_loop() : -1; }

void ProcessPendingEvents() {
    if (!QCoreApplication::instance()) return;
    // Posted messages may post more and paints follow them: a few rounds settle it.
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

}  // namespace qen::winui
