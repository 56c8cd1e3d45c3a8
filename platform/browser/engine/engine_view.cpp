#include "platform/browser/engine/engine_view.h"

#include "base/common/text_codec.h"
#include "platform/browser/engine/engine_setup.h"
#include "platform/browser/html_text.h"
#include "platform/winui/control_impl.h"

#include <QEvent>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

namespace qen::browser {
namespace {

bool may_open(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || url.toString() == QLatin1String("about:blank");
}

// A page that opens only web addresses and no windows of its own.
class GuardedPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override { return may_open(url); }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

void refuse_downloads(QWebEngineProfile* profile) {
    static bool done = false;
    if (done) return;
    done = true;
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile, [](QWebEngineDownloadRequest* d) { d->cancel(); });
}

std::wstring wide(const QString& s) { return s.toStdWString(); }

// The engine hands each key that its page leaves back to the parent of its widget, a while after
// the key went in: that parent is the control's host, which would route it as a new key press, to
// whatever has the focus by then (a digit typed into the page came round again, into the keyboard
// wizard it had opened). Every key reached the control's window, its parents and the characters'
// readers on its way in, so what comes back is dropped.
class ReturnedKeys : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
    }
};

class EngineState : public qen::winui::EmbeddedControl {
public:
    explicit EngineState(HWND h) : EmbeddedControl(h) {}
    // The engine's widget and its page are deleted later than this state (on the event loop), and a
    // load may end in between: nothing they report may reach the state once it is gone.
    ~EngineState() override {
        QObject::disconnect(loading_);
        *alive_ = false;
    }
    LRESULT proc(UINT message, WPARAM wp, LPARAM lp) {
        if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
        return default_proc(message, wp, lp);
    }

    void load(const std::wstring& url) {
        if (!view_) return;
        ++generation_;
        view_->page()->load(QUrl(QString::fromStdWString(url)));
    }
    void reload() {
        if (view_) view_->page()->triggerAction(QWebEnginePage::Reload);
    }
    void stop() {
        ++generation_;
        if (view_) view_->page()->triggerAction(QWebEnginePage::Stop);
    }

    EngineEvents events;

protected:
    void create(const CREATESTRUCT*) override {
        prepare_engine();
        view_ = new QWebEngineView;
        auto* page = new GuardedPage(view_);
        refuse_downloads(page->profile());
        view_->setPage(page);
        loading_ = QObject::connect(page, &QWebEnginePage::loadingChanged, view_,
                                    [this](const QWebEngineLoadingInfo& info) { on_loading(info); });
        embed(view_);
        if (QWidget* host = view_->parentWidget()) host->installEventFilter(&returned_keys_);
    }
    bool takes_focus() const override { return true; }
    UINT ctl_color_message() const override { return 0; }

private:
    QWebEngineView* view_ = nullptr;
    ReturnedKeys returned_keys_;
    unsigned generation_ = 0;
    QMetaObject::Connection loading_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    void on_loading(const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) return;
        if (info.status() != QWebEngineLoadingInfo::LoadSucceededStatus) {
            // A load replaced by a newer one reports itself stopped: the newer one answers.
            if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) return;
            const std::wstring reason = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain
                                            ? L"HTTP " + std::to_wstring(info.errorCode())
                                            : wide(info.errorString());
            if (events.loaded) events.loaded(false, reason, L"");
            return;
        }
        // The text is taken from the page's markup the way the text form shows it, so both forms answer alike.
        const unsigned generation = generation_;
        QPointer<QWebEngineView> view(view_);
        view_->page()->toHtml([this, view, generation, alive = alive_](const QString& html) {
            if (!*alive || !view || generation != generation_ || !events.loaded) return;
            const std::string utf8 = html.toStdString();
            events.loaded(true, qen::text::utf8_to_wide(html_title(utf8)), qen::text::utf8_to_wide(html_to_text(utf8)));
        });
    }
};

EngineState* state(HWND view) { return qen::winui::state_of<EngineState>(view); }

LRESULT engine_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
    return qen::winui::class_proc<EngineState>(hwnd, message, wp, lp);
}

}  // namespace

LPCTSTR engine_view_class() {
    static const wchar_t* name = [] {
        static const wchar_t kName[] = L"QenWebEngineView";
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
        wc.lpfnWndProc = engine_proc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kName;
        RegisterClass(&wc);
        return kName;
    }();
    return name;
}

void engine_set_events(HWND view, EngineEvents events) {
    if (EngineState* s = state(view)) s->events = std::move(events);
}

void engine_load(HWND view, const std::wstring& url) {
    if (EngineState* s = state(view)) s->load(url);
}

void engine_reload(HWND view) {
    if (EngineState* s = state(view)) s->reload();
}

void engine_stop(HWND view) {
    if (EngineState* s = state(view)) s->stop();
}

bool engine_may_open(const std::wstring& url) { return may_open(QUrl(QString::fromStdWString(url))); }

}  // namespace qen::browser
