// The shell's folder picker over Qt's directory chooser. A chosen folder is handed out as a
// block holding its path, freed by the caller with CoTaskMemFree.
#include "platform/winui/commdlg.h"
#include "platform/winui/test_hooks.h"
#include "platform/winui/window_impl.h"

#include <QFileDialog>

#include <cstdlib>
#include <cwchar>

using namespace qen::winui;

void* CoTaskMemAlloc(size_t bytes) { return std::malloc(bytes ? bytes : 1); }
void CoTaskMemFree(void* block) { std::free(block); }

namespace {

// Stands for the chooser's window while the caller's callback runs: it keeps the folder that the
// callback selects, the one the chooser then starts in.
class BrowseWindow : public CWnd {
public:
    std::wstring selection;

    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override {
        switch (message) {
            case BFFM_SETSELECTION:
                // A path or a chosen-folder block: both hold the path's characters here.
                selection = lp ? reinterpret_cast<const wchar_t*>(lp) : L"";
                return 0;
            case BFFM_SETSTATUSTEXT:
            case BFFM_ENABLEOK: return 0;
            default: return CWnd::WindowProc(message, wp, lp);
        }
    }
};

// The folder that the caller's callback selects at BFFM_INITIALIZED; empty without a callback.
std::wstring initial_selection(const BROWSEINFO& info) {
    if (!info.lpfn) return std::wstring();
    BrowseWindow window;
    if (!window.CreateEx(0, nullptr, L"", WS_POPUP, 0, 0, 0, 0, info.hwndOwner, nullptr)) return std::wstring();
    info.lpfn(window.GetSafeHwnd(), BFFM_INITIALIZED, 0, info.lParam);
    window.DestroyWindow();
    return window.selection;
}

}  // namespace

LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* info) {
    if (!info) return nullptr;
    const std::wstring title = info->lpszTitle ? info->lpszTitle : L"";
    // The hook gets the preselected folder and answers with the chosen one.
    std::wstring folder = initial_selection(*info);
    if (const auto& hook = test_hooks().folder_picker) {
        if (!hook(title, folder)) return nullptr;
    } else {
        QtModalScope scope(info->hwndOwner);
        const QString chosen = QFileDialog::getExistingDirectory(scope.parent(), to_qstring(title), to_qstring(folder));
        if (chosen.isEmpty()) return nullptr;
        folder = from_qstring(chosen);
    }
    if (info->pszDisplayName) {
        const size_t slash = folder.find_last_of(L'/');
        const std::wstring name = slash == std::wstring::npos || slash + 1 == folder.size() ? folder : folder.substr(slash + 1);
        std::wcsncpy(info->pszDisplayName, name.c_str(), MAX_PATH - 1);
        info->pszDisplayName[MAX_PATH - 1] = 0;
    }
    auto* block = static_cast<wchar_t*>(CoTaskMemAlloc((folder.size() + 1) * sizeof(wchar_t)));
    std::wmemcpy(block, folder.c_str(), folder.size() + 1);
    return reinterpret_cast<LPITEMIDLIST>(block);
}

BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPTSTR path) {
    if (!pidl || !path) return FALSE;
    const auto* folder = reinterpret_cast<const wchar_t*>(pidl);
    // A path that does not fit is no file-system path for the caller.
    if (std::wcslen(folder) >= static_cast<size_t>(MAX_PATH) || !*folder) return FALSE;
    std::wcscpy(path, folder);
    return TRUE;
}
