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

LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* info) {
    if (!info) return nullptr;
    const std::wstring title = info->lpszTitle ? info->lpszTitle : L"";
    std::wstring folder;
    if (const auto& hook = test_hooks().folder_picker) {
        if (!hook(title, folder)) return nullptr;
    } else {
        QtModalScope scope(info->hwndOwner);
        const QString chosen = QFileDialog::getExistingDirectory(scope.parent(), to_qstring(title));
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
