// The common dialogs: file open and save with filters and a default extension, the colour
// chooser, and the shell's folder picker. A test answers them through its hooks (testing.h).
#pragma once

#include "platform/winui/system.h"
#include "platform/winui/wnd.h"

#include <vector>

constexpr DWORD OFN_READONLY = 0x1, OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4, OFN_NOCHANGEDIR = 0x8,
                OFN_NOVALIDATE = 0x100, OFN_ALLOWMULTISELECT = 0x200, OFN_PATHMUSTEXIST = 0x800,
                OFN_FILEMUSTEXIST = 0x1000, OFN_CREATEPROMPT = 0x2000, OFN_NOREADONLYRETURN = 0x8000,
                OFN_EXPLORER = 0x80000, OFN_ENABLESIZING = 0x800000;

struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    LPCTSTR lpstrFilter;  // pairs of description and patterns, each ended by a zero, the list by another
    DWORD nFilterIndex;   // 1-based
    LPTSTR lpstrFile;     // in: the initial name; out: the chosen path
    DWORD nMaxFile;
    LPCTSTR lpstrInitialDir;
    LPCTSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCTSTR lpstrDefExt;
};
BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL GetSaveFileName(OPENFILENAME* ofn);

class CFileDialog {
public:
    // `filter`: "description|patterns|...||", patterns separated by ';'.
    explicit CFileDialog(BOOL open, LPCTSTR default_ext = nullptr, LPCTSTR file_name = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                         CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    virtual INT_PTR DoModal();
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;

    OPENFILENAME m_ofn{};

private:
    BOOL m_bOpenFileDialog;
    std::wstring m_filter;  // the list form of the filter
    std::wstring m_defExt;
    std::vector<TCHAR> m_file;
    CWnd* m_pParent;
};

constexpr DWORD CC_RGBINIT = 0x1, CC_FULLOPEN = 0x2, CC_PREVENTFULLOPEN = 0x4, CC_SOLIDCOLOR = 0x80, CC_ANYCOLOR = 0x100;
struct CHOOSECOLOR {
    DWORD lStructSize;
    HWND hwndOwner;
    COLORREF rgbResult;
    COLORREF* lpCustColors;  // 16 colours
    DWORD Flags;
};
BOOL ChooseColor(CHOOSECOLOR* cc);

class CColorDialog {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    virtual ~CColorDialog() = default;
    virtual INT_PTR DoModal();
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF color) { m_cc.rgbResult = color, m_cc.Flags |= CC_RGBINIT; }

    CHOOSECOLOR m_cc{};

private:
    COLORREF m_custom[16] = {};
    CWnd* m_pParent;
};

// ---- the folder picker ----
struct ITEMIDLIST;  // a chosen folder; freed with CoTaskMemFree
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = LPITEMIDLIST;
using BFFCALLBACK = int (*)(HWND, UINT, LPARAM, LPARAM);
constexpr UINT BIF_RETURNONLYFSDIRS = 0x1, BIF_DONTGOBELOWDOMAIN = 0x2, BIF_EDITBOX = 0x10, BIF_NEWDIALOGSTYLE = 0x40,
               BIF_USENEWUI = BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
// The callback's events, and the messages it may send to the chooser's window meanwhile. With
// BFFM_SETSELECTION, wParam TRUE: lParam is a path; FALSE: a chosen-folder block.
constexpr UINT BFFM_INITIALIZED = 1, BFFM_SELCHANGED = 2;
constexpr UINT BFFM_ENABLEOK = WM_USER + 101, BFFM_SETSELECTION = WM_USER + 103, BFFM_SETSTATUSTEXT = WM_USER + 104;
struct BROWSEINFO {
    HWND hwndOwner;
    LPCITEMIDLIST pidlRoot;
    LPTSTR pszDisplayName;  // MAX_PATH characters: the chosen folder's name
    LPCTSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};
// The chosen folder, or null when the user cancelled. `lpfn`, when given, hears BFFM_INITIALIZED
// before the chooser shows; the folder it selects then is the one the chooser starts in.
LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* info);
// Copies the folder's path (MAX_PATH characters at most).
BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPTSTR path);
void* CoTaskMemAlloc(size_t bytes);
void CoTaskMemFree(void* block);
