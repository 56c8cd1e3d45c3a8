// Message boxes: modal questions with the platform's button sets and answers. A test answers
// them through its hook instead.
#include "platform/winui/app.h"
#include "platform/winui/dialog.h"
#include "platform/winui/resource.h"
#include "platform/winui/test_hooks.h"
#include "platform/winui/window_impl.h"

#include <QPushButton>
#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

using namespace qen::winui;

namespace {
struct ButtonSet {
    QMessageBox::StandardButton button;
    int answer;
    const char* text;
};

std::vector<ButtonSet> buttons_of(UINT type) {
    const ButtonSet ok{QMessageBox::Ok, IDOK, "确定"}, cancel{QMessageBox::Cancel, IDCANCEL, "取消"},
        yes{QMessageBox::Yes, IDYES, "是"}, no{QMessageBox::No, IDNO, "否"}, retry{QMessageBox::Retry, IDRETRY, "重试"},
        abort{QMessageBox::Abort, IDABORT, "中止"}, ignore{QMessageBox::Ignore, IDIGNORE, "忽略"};
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: return {ok, cancel};
        case MB_ABORTRETRYIGNORE: return {abort, retry, ignore};
        case MB_YESNOCANCEL: return {yes, no, cancel};
        case MB_YESNO: return {yes, no};
        case MB_RETRYCANCEL: return {retry, cancel};
        default: return {ok};
    }
}

QMessageBox::Icon icon_of(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONEXCLAMATION: return QMessageBox::Warning;
        case MB_ICONASTERISK: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

// Room on a title band beside its caption: the window's icon and its three buttons.
constexpr int kTitleBandButtons = 120;

// A box as wide as its caption needs, as a system's box is: a short question under a long caption
// otherwise gets a window the window manager titles with its first and last characters ("V...端").
void keep_caption_whole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + kTitleBandButtons;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

int show_box(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
    QtModalScope scope(owner);
    QMessageBox box(icon_of(type), to_qstring(caption), to_qstring(text), QMessageBox::NoButton, scope.parent());
    keep_caption_whole(box);
    const std::vector<ButtonSet> set = buttons_of(type);
    const size_t def = std::min<size_t>(set.size() - 1, (type & MB_DEFMASK) >> 8);
    for (size_t i = 0; i < set.size(); ++i) {
        QPushButton* b = box.addButton(set[i].button);
        b->setText(QString::fromUtf8(set[i].text));
        if (i == def) box.setDefaultButton(set[i].button);
    }
    const auto chosen = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const ButtonSet& b : set)
        if (b.button == chosen) return b.answer;
    // Closed without a button: the cancelling answer of the set.
    return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
}
}  // namespace

int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type) {
    const testing::MessageBoxCall call{owner, text ? text : L"", caption ? caption : L"错误", type};
    if (const auto& hook = test_hooks().message_box) return hook(call);
    return show_box(owner, call.text, call.caption, type);
}

namespace qen::winui {
QtModalScope::QtModalScope(HWND owner) {
    WndImpl* impl = impl_of(owner);
    while (impl && impl->is_child() && impl->parent) impl = impl->parent;
    top_ = impl ? impl->hwnd : nullptr;
    disabled_ = top_ && IsWindowEnabled(top_);
    if (disabled_) EnableWindow(top_, FALSE);
}

QtModalScope::~QtModalScope() {
    if (disabled_ && IsWindow(top_)) EnableWindow(top_, TRUE);
    if (top_ && IsWindow(top_)) SetActiveWindow(top_);
}

QWidget* QtModalScope::parent() const {
    WndImpl* impl = impl_of(top_);
    return impl && impl->widget ? impl->widget->window() : nullptr;
}
}  // namespace qen::winui

BOOL MessageBeep(UINT) {
    if (desktop_windows()) QApplication::beep();
    return TRUE;
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
    return ::MessageBox(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}

int AfxMessageBox(LPCTSTR text, UINT type, UINT) {
    // The active window of the application owns it, else the main window.
    HWND owner = GetActiveWindow();
    if (!owner) owner = AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr;
    return ::MessageBox(owner, text, AfxGetAppName(), type);
}

int AfxMessageBox(UINT prompt_id, UINT type, UINT help_id) {
    CString text;
    AfxLoadString(prompt_id, text);
    return AfxMessageBox(text, type, help_id);
}
