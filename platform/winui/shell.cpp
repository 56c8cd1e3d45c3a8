// The shell's "open": addresses go to the browser, programs are started directly with their
// parameters split as a command line (no command interpreter sees them), and other files go to
// the desktop's program for their kind.
#include "platform/winui/system.h"
#include "platform/winui/test_hooks.h"
#include "platform/winui/window_impl.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <cwctype>

using namespace qen::winui;

namespace {
constexpr intptr_t kDone = 42;  // above 32: success

HINSTANCE answer(intptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

bool is_address(const std::wstring& file) {
    const size_t colon = file.find(L':');
    // "x:" is a drive letter, not a scheme.
    if (colon == std::wstring::npos || colon < 2) return false;
    for (size_t i = 0; i < colon; ++i)
        if (!std::iswalnum(file[i]) && file[i] != L'+' && file[i] != L'-' && file[i] != L'.') return false;
    return true;
}

std::wstring with_slashes(std::wstring path) {
    for (wchar_t& c : path)
        if (c == L'\\') c = L'/';
    return path;
}
}  // namespace

HINSTANCE ShellExecute(HWND, LPCTSTR operation, LPCTSTR file, LPCTSTR parameters, LPCTSTR directory, int show) {
    const std::wstring op = operation ? operation : L"";
    if (!file || !*file) return answer(SE_ERR_FNF);
    if (const auto& hook = test_hooks().shell) {
        hook(testing::ShellCall{op, file, parameters ? parameters : L"", directory ? directory : L"", show});
        return answer(kDone);
    }
    if (!op.empty() && op != L"open" && op != L"explore") return answer(SE_ERR_NOASSOC);
    const std::wstring target = file;
    if (is_address(target)) return answer(QDesktopServices::openUrl(QUrl(to_qstring(target))) ? kDone : SE_ERR_NOASSOC);
    const QString path = to_qstring(with_slashes(target));
    const QString dir = directory && *directory ? to_qstring(with_slashes(directory)) : QString();
    QFileInfo info(dir.isEmpty() || QFileInfo(path).isAbsolute() ? path : dir + QLatin1Char('/') + path);
    if (!info.exists()) return answer(SE_ERR_FNF);
    if (info.isFile() && info.isExecutable()) {
        const QStringList args = parameters ? QProcess::splitCommand(to_qstring(parameters)) : QStringList();
        return answer(QProcess::startDetached(info.absoluteFilePath(), args, dir.isEmpty() ? info.absolutePath() : dir) ? kDone
                                                                                                                    : SE_ERR_ACCESSDENIED);
    }
    return answer(QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? kDone : SE_ERR_NOASSOC);
}
