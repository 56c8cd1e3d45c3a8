// The inspection socket: when QEN_WINUI_PROBE names a socket path, the program answers questions
// about its windows there, one line a question, so that a test driving it from another process
// through the window system reads what the user sees: the windows, their texts, the focus, the
// rows of a list. Answers are lines of tab-separated fields (UTF-8; tabs, line ends and
// backslashes in texts escaped as \t, \n, \\), ended by a line holding a single ".".
#include "platform/winui/probe.h"

#include "platform/winui/commctrl.h"
#include "platform/winui/window_impl.h"
#include "platform/winui/winctrl.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

namespace qen::winui {
namespace {

std::string utf8_of(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        auto u = static_cast<uint32_t>(c);
        if (u == '\\') out += "\\\\";
        else if (u == '\t') out += "\\t";
        else if (u == '\n') out += "\\n";
        else if (u == '\r') out += "\\r";
        else if (u < 0x80) out += static_cast<char>(u);
        else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

std::string handle_of(HWND h) {
    std::ostringstream s;
    s << std::hex << reinterpret_cast<uintptr_t>(h);
    return s.str();
}

HWND parse_handle(const std::string& text) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(text.c_str(), nullptr, 16)));
}

std::wstring text_of(HWND h) {
    const int n = GetWindowTextLength(h);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowText(h, text.data(), n + 1)));
    return text;
}

// "x y w h" on the screen.
std::string screen_rect_of(WndImpl* w) {
    const QPoint at = screen_origin(w);
    std::ostringstream s;
    s << at.x() << ' ' << at.y() << ' ' << w->window_rect.width() << ' ' << w->window_rect.height();
    return s.str();
}

std::string describe(WndImpl* w) {
    std::ostringstream s;
    s << handle_of(w->hwnd) << '\t' << w->id << '\t' << utf8_of(w->cls ? w->cls->name : L"") << '\t'
      << (is_visible(w) ? 1 : 0) << (w->style & WS_DISABLED ? 0 : 1) << '\t' << screen_rect_of(w) << '\t'
      << utf8_of(text_of(w->hwnd)) << '\n';
    return s.str();
}

void describe_children(WndImpl* w, std::string& out) {
    for (WndImpl* c : w->children) {
        if (!c->alive) continue;
        out += describe(c);
        describe_children(c, out);
    }
}

// The rows of a list box or a list view, a line each, the columns of a list view's row
// separated by tabs; the shown items of a tree view with their places on the screen.
// What a window that draws its own rows answers of them; false when it answers nothing.
bool drawn_rows(HWND h, unsigned kind, std::string& out) {
    static const UINT message = RegisterWindowMessage(kProbeRowsMessage);
    ProbeLines lines;
    if (!SendMessage(h, message, kind, reinterpret_cast<LPARAM>(&lines))) return false;
    for (const auto& cells : lines) {
        for (size_t c = 0; c < cells.size(); ++c) out += (c ? "\t" : "") + utf8_of(cells[c]);
        out += '\n';
    }
    return true;
}

std::string rows_of(HWND h) {
    std::string out;
    if (drawn_rows(h, kProbeShownRows, out)) return out;
    wchar_t buffer[1024];
    const LRESULT boxes = SendMessage(h, LB_GETCOUNT, 0, 0);
    WndImpl* w = impl_of(h);
    const std::wstring cls = w && w->cls ? w->cls->name : L"";
    if (cls.find(L"ListBox") != std::wstring::npos || cls.find(L"LISTBOX") != std::wstring::npos) {
        for (LRESULT i = 0; i < boxes; ++i) {
            const LRESULT n = SendMessage(h, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
            std::wstring row(static_cast<size_t>(n > 0 ? n : 0) + 1, L'\0');
            SendMessage(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row.data()));
            row.resize(std::wcslen(row.c_str()));
            out += utf8_of(row) + '\n';
        }
        return out;
    }
    if (cls == WC_TREEVIEW) {
        // The items shown, each with its label's place on the screen.
        const QPoint origin = w ? client_to_screen(w, QPoint(0, 0)) : QPoint();
        auto item = reinterpret_cast<HTREEITEM>(SendMessage(h, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
        for (; item; item = reinterpret_cast<HTREEITEM>(SendMessage(h, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(item)))) {
            TVITEM tv{};
            tv.mask = TVIF_TEXT | TVIF_HANDLE;
            tv.hItem = item;
            tv.pszText = buffer;
            tv.cchTextMax = 1024;
            buffer[0] = 0;
            SendMessage(h, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv));
            RECT r{};
            *reinterpret_cast<HTREEITEM*>(&r) = item;
            if (!SendMessage(h, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r))) continue;
            std::ostringstream place;
            place << origin.x() + r.left << ' ' << origin.y() + r.top << ' ' << r.right - r.left << ' ' << r.bottom - r.top;
            out += utf8_of(buffer) + '\t' + place.str() + '\n';
        }
        return out;
    }
    const LRESULT items = SendMessage(h, LVM_GETITEMCOUNT, 0, 0);
    const auto header = reinterpret_cast<HWND>(SendMessage(h, LVM_GETHEADER, 0, 0));
    const LRESULT columns = header ? SendMessage(header, HDM_GETITEMCOUNT, 0, 0) : 1;
    for (LRESULT i = 0; i < items; ++i) {
        std::string line;
        for (LRESULT c = 0; c < std::max<LRESULT>(columns, 1); ++c) {
            LVITEM item{};
            item.iSubItem = static_cast<int>(c);
            item.pszText = buffer;
            item.cchTextMax = 1024;
            buffer[0] = 0;
            SendMessage(h, LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            if (c) line += '\t';
            line += utf8_of(buffer);
        }
        out += line + '\n';
    }
    return out;
}

// The items of the pop-up menu on the screen: text and place on the screen, a line each.
std::string shown_menu() {
    std::string out;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return out;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        const QRect r = menu->actionGeometry(action).translated(menu->mapToGlobal(QPoint(0, 0)));
        std::ostringstream s;
        s << r.x() << ' ' << r.y() << ' ' << r.width() << ' ' << r.height();
        out += utf8_of(from_qstring(action->text())) + '\t' + (action->isEnabled() ? "1" : "0") + '\t' + s.str() + '\n';
    }
    return out;
}

// "x y w h" of a widget on the screen.
std::string screen_rect_of(const QWidget* w) {
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    std::ostringstream s;
    s << at.x() << ' ' << at.y() << ' ' << w->width() << ' ' << w->height();
    return s.str();
}

// The message boxes on the screen, which are the toolkit's own windows rather than the program's:
// a line "box", caption, text, place for each, then a line "button", text, place for each of its
// buttons.
std::string shown_boxes() {
    std::string out;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(top);
        if (!box || !box->isVisible()) continue;
        out += "box\t" + utf8_of(from_qstring(box->windowTitle())) + '\t' + utf8_of(from_qstring(box->text())) + '\t' +
               screen_rect_of(box) + '\n';
        for (QAbstractButton* button : box->buttons())
            if (button->isVisible())
                out += "button\t" + utf8_of(from_qstring(button->text())) + '\t' + screen_rect_of(button) + '\n';
    }
    return out;
}

std::string answer(const std::string& question) {
    std::istringstream in(question);
    std::string verb, arg;
    in >> verb >> arg;
    std::string out;
    if (verb == "windows") {
        for (WndImpl* top : top_level_windows())
            if (top->alive) out += describe(top);
    } else if (verb == "children") {
        if (WndImpl* w = impl_of(parse_handle(arg))) describe_children(w, out);
    } else if (verb == "focus" || verb == "active") {
        const HWND h = verb == "focus" ? GetFocus() : GetActiveWindow();
        if (WndImpl* w = impl_of(h)) out = describe(w);
    } else if (verb == "menu") {
        out = shown_menu();
    } else if (verb == "boxes") {
        out = shown_boxes();
    } else if (verb == "rows") {
        if (impl_of(parse_handle(arg))) out = rows_of(parse_handle(arg));
    } else if (verb == "header") {
        if (impl_of(parse_handle(arg))) drawn_rows(parse_handle(arg), kProbeHeaderCells, out);
    } else if (verb == "drawn") {
        if (impl_of(parse_handle(arg))) drawn_rows(parse_handle(arg), kProbeDrawnItems, out);
    }
    return out + ".\n";
}

class Probe {
public:
    explicit Probe(int listener) : listener_(listener), accept_(listener, QSocketNotifier::Read) {
        QObject::connect(&accept_, &QSocketNotifier::activated, &accept_, [this] { take_client(); });
    }

private:
    struct Client {
        std::unique_ptr<QSocketNotifier> notifier;
        std::string pending;
    };

    void take_client() {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        // The windows' texts are the user's own: only a process of the same user may read them.
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid()) {
            ::close(fd);
            return;
        }
        auto& client = clients_[fd];
        client.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(client.notifier.get(), &QSocketNotifier::activated, client.notifier.get(), [this, fd] { read_client(fd); });
    }

    void read_client(int fd) {
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            clients_[fd].notifier->setEnabled(false);
            clients_[fd].notifier.release()->deleteLater();
            clients_.erase(fd);
            ::close(fd);
            return;
        }
        std::string& pending = clients_[fd].pending;
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string reply = answer(pending.substr(0, end));
            pending.erase(0, end + 1);
            for (size_t sent = 0; sent < reply.size();) {
                const ssize_t w = ::write(fd, reply.data() + sent, reply.size() - sent);
                if (w <= 0) return;
                sent += static_cast<size_t>(w);
            }
        }
    }

    int listener_;
    QSocketNotifier accept_;
    std::map<int, Client> clients_;
};

}  // namespace

void start_probe_if_asked() {
    static Probe* probe = nullptr;
    const char* path = std::getenv("QEN_WINUI_PROBE");
    if (probe || !path || !*path) return;
    sockaddr_un address{};
    if (std::strlen(path) >= sizeof address.sun_path) return;
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    ::unlink(path);
    // The socket file is made for its owner alone.
    const mode_t before = ::umask(077);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::umask(before);
    if (!bound || ::listen(fd, 4) != 0) {
        ::close(fd);
        return;
    }
    probe = new Probe(fd);
}

}  // namespace qen::winui
