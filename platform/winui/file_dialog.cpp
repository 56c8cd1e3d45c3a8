// The file open and save dialogs over Qt's file dialog. The filter's patterns become Qt's name
// filters; a chosen name without an extension gets the default one.
#include "platform/winui/commdlg.h"

#include "platform/winui/app.h"
#include "platform/winui/test_hooks.h"
#include "platform/winui/window_impl.h"
#include "platform/winui/winctrl.h"

#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>
#include <cwchar>

using namespace qen::winui;

namespace {
// "desc\0pats\0...\0\0" as pairs.
std::vector<std::pair<std::wstring, std::wstring>> filter_pairs(LPCTSTR list) {
    std::vector<std::pair<std::wstring, std::wstring>> out;
    // An empty string ends the list. "Text\0*.txt\0All\0*.*\0\0" gives the pairs Text, *.txt and
    // All, *.*.
    while (list && *list) {
        std::wstring description = list;
        list += description.size() + 1;
        // A description without patterns is dropped and ends the list.
        if (!*list) break;
        std::wstring patterns = list;
        list += patterns.size() + 1;
        out.emplace_back(std::move(description), std::move(patterns));
    }
    return out;
}

// The "description|patterns|...||" form the tests see.
std::wstring bar_form(LPCTSTR list) {
    std::wstring out;
    // Each part ends in a bar, and the return adds the closing one: "Text|*.txt|All|*.*||". An
    // empty list stays empty.
    for (const auto& [d, p] : filter_pairs(list)) out += d + L"|" + p + L"|";
    return out.empty() ? out : out + L"|";
}

QString qt_filter(const std::pair<std::wstring, std::wstring>& f) {
    QString patterns = to_qstring(f.second);
    // Qt separates patterns by spaces: Text with "*.txt;*.log" becomes "Text (*.txt *.log)".
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return to_qstring(f.first) + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

// Stores the chosen path in the caller's buffer with its name and extension offsets.
BOOL store_choice(OPENFILENAME* ofn, std::wstring path) {
    // One kind of separator is left, so the searches below look for "/" alone.
    for (wchar_t& c : path)
        if (c == L'\\') c = L'/';
    if (ofn->lpstrDefExt && *ofn->lpstrDefExt) {
        const size_t slash = path.find_last_of(L'/');
        const size_t name_start = slash == std::wstring::npos ? 0 : slash + 1;
        // The search starts at the name, so a dot in a folder does not count: "dir.v1/report" with
        // "txt" becomes "dir.v1/report.txt".
        if (path.find(L'.', name_start) == std::wstring::npos) path += std::wstring(L".") + ofn->lpstrDefExt;
    }
    // The closing zero needs room too. A path that does not fit leaves the buffer and offsets as
    // they were.
    if (!ofn->lpstrFile || path.size() + 1 > ofn->nMaxFile) return FALSE;
    std::wmemcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    const size_t slash = path.find_last_of(L'/');
    ofn->nFileOffset = static_cast<WORD>(slash == std::wstring::npos ? 0 : slash + 1);
    const size_t dot = path.find_last_of(L'.');
    // For "/tmp/a.txt" the name starts at 5 and the extension at 7. Without an extension the
    // offset points at the closing zero. A dot that begins the name, as in ".profile", does not
    // start one.
    ofn->nFileExtension = static_cast<WORD>(dot != std::wstring::npos && dot > ofn->nFileOffset ? dot + 1 : path.size());
    return TRUE;
}

BOOL run_file_dialog(OPENFILENAME* ofn, bool open) {
    if (!ofn) return FALSE;
    const std::wstring initial = ofn->lpstrFile ? ofn->lpstrFile : L"";
    // A hook takes the place of the dialog, but its answer passes through store_choice() as a real
    // choice does.
    if (const auto& hook = test_hooks().file_dialog) {
        testing::FileDialogCall call{open, ofn->lpstrDefExt ? ofn->lpstrDefExt : L"", initial, bar_form(ofn->lpstrFilter),
                                     ofn->lpstrInitialDir ? ofn->lpstrInitialDir : L"", ofn->Flags};
        return hook(call) ? store_choice(ofn, call.file_name) : FALSE;
    }
    QtModalScope scope(ofn->hwndOwner);
    QFileDialog dialog(scope.parent());
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Only an open dialog with OFN_FILEMUSTEXIST insists on an existing file.
    dialog.setFileMode(!open ? QFileDialog::AnyFile : (ofn->Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt asks before overwriting unless told not to, while here the caller has to request the
    // question.
    if (!open && !(ofn->Flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (ofn->lpstrTitle) dialog.setWindowTitle(to_qstring(ofn->lpstrTitle));
    QStringList filters;
    for (const auto& f : filter_pairs(ofn->lpstrFilter)) filters << qt_filter(f);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The caller counts filters from 1 and Qt's list from 0. Values outside are clamped: of
        // two filters, 0 selects the first and 5 the second.
        const int index = std::clamp<int>(static_cast<int>(ofn->nFilterIndex) - 1, 0, static_cast<int>(filters.size()) - 1);
        dialog.selectNameFilter(filters[index]);
    }
    if (ofn->lpstrDefExt) dialog.setDefaultSuffix(to_qstring(ofn->lpstrDefExt));
    if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir) dialog.setDirectory(to_qstring(ofn->lpstrInitialDir));
    // Comes after the directory, so that a full path in the caller's buffer decides the folder.
    if (!initial.empty()) dialog.selectFile(to_qstring(initial));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return FALSE;
    // Back to counting from 1; a filter that is not found, or an empty list, gives 1.
    ofn->nFilterIndex = static_cast<DWORD>(std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter())) + 1);
    return store_choice(ofn, from_qstring(dialog.selectedFiles().first()));
}
}  // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn) { return run_file_dialog(ofn, true); }
BOOL GetSaveFileName(OPENFILENAME* ofn) { return run_file_dialog(ofn, false); }

CFileDialog::CFileDialog(BOOL open, LPCTSTR default_ext, LPCTSTR file_name, DWORD flags, LPCTSTR filter, CWnd* parent)
    : m_bOpenFileDialog(open), m_defExt(default_ext ? default_ext : L""), m_file(1024, 0), m_pParent(parent) {
    // "a|*.x|b|*.y||" becomes the list with zeros in place of the bars.
    if (filter) {
        m_filter = filter;
        std::replace(m_filter.begin(), m_filter.end(), L'|', L'\0');
        // With the string's own closing zero this makes two, so a filter without the final bars
        // still ends the list properly.
        m_filter.push_back(L'\0');
    }
    // The buffer starts as zeros and its last one is never written, so a long name is cut but
    // stays terminated.
    if (file_name) std::wcsncpy(m_file.data(), file_name, m_file.size() - 1);
    m_ofn.lStructSize = sizeof(m_ofn);
    // m_ofn points into m_filter, m_file and m_defExt, so these must not be resized or reassigned
    // while it is in use.
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrFile = m_file.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_file.size());
    m_ofn.Flags = flags | OFN_EXPLORER;
    m_ofn.lpstrDefExt = m_defExt.empty() ? nullptr : m_defExt.c_str();
}

INT_PTR CFileDialog::DoModal() {
    // The owner is looked up at each call, so a main window made after this object still counts.
    m_ofn.hwndOwner = m_pParent ? m_pParent->GetSafeHwnd() : (AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr);
    const BOOL ok = m_bOpenFileDialog ? GetOpenFileName(&m_ofn) : GetSaveFileName(&m_ofn);
    return ok ? IDOK : IDCANCEL;
}

// Reads the shared buffer: the proposed name before DoModal(), the chosen path after IDOK.
CString CFileDialog::GetPathName() const { return m_ofn.lpstrFile ? m_ofn.lpstrFile : L""; }

CString CFileDialog::GetFileName() const {
    const std::wstring path = GetPathName().GetString();
    // Both separators count, because a proposed name is not rewritten as store_choice() does with
    // a chosen one.
    const size_t slash = path.find_last_of(L"/\\");
    return path.substr(slash == std::wstring::npos ? 0 : slash + 1).c_str();
}

CString CFileDialog::GetFileExt() const {
    const std::wstring name = GetFileName().GetString();
    const size_t dot = name.find_last_of(L'.');
    // Only the last dot counts: "a.tar.gz" has the extension "gz" and the title "a.tar".
    return dot == std::wstring::npos ? L"" : name.substr(dot + 1).c_str();
}

CString CFileDialog::GetFileTitle() const {
    const std::wstring name = GetFileName().GetString();
    const size_t dot = name.find_last_of(L'.');
    // Without a dot the count is npos, and the whole name is the title.
    return name.substr(0, dot).c_str();
}

CString CFileDialog::GetFolderPath() const {
    const std::wstring path = GetPathName().GetString();
    const size_t slash = path.find_last_of(L"/\\");
    // The folder comes without its closing separator, and is empty for a bare name.
    return slash == std::wstring::npos ? L"" : path.substr(0, slash).c_str();
}
