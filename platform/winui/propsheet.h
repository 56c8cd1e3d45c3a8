// Property sheets: pages of settings on the tabs of one dialog, ended with OK or Cancel, with
// an Apply button that lights up once a page reports a change. A page's window is made the first
// time it shows; its controls take the members' values then (OnInitDialog) and give them back
// whenever the page is left (OnKillActive), so the pages may work on live data.
#pragma once

#include "platform/winui/dialog.h"

#include <set>
#include <vector>

class CTabCtrl;

constexpr UINT AFX_IDC_TAB_CONTROL = 0x3020, ID_APPLY_NOW = 0x3021;
constexpr DWORD PSH_DEFAULT = 0x0, PSH_PROPTITLE = 0x1, PSH_NOAPPLYNOW = 0x80, PSH_HASHELP = 0x200, PSH_MODELESS = 0x400;
constexpr DWORD PSP_DEFAULT = 0x0, PSP_USETITLE = 0x8, PSP_HASHELP = 0x20;
constexpr UINT PSM_SETCURSEL = WM_USER + 101, PSM_CHANGED = WM_USER + 104, PSM_UNCHANGED = WM_USER + 109,
               PSM_APPLY = WM_USER + 110, PSM_GETTABCONTROL = WM_USER + 116, PSM_GETCURRENTPAGEHWND = WM_USER + 118;

struct PROPSHEETHEADER {
    DWORD dwSize;
    DWORD dwFlags;
    HWND hwndParent;
    LPCTSTR pszCaption;
    UINT nPages;
    UINT nStartPage;
};
struct PROPSHEETPAGE {
    DWORD dwSize;
    DWORD dwFlags;
    LPCTSTR pszTitle;
};

class CPropertySheet;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)

public:
    CPropertyPage();
    explicit CPropertyPage(UINT template_id, UINT caption_id = 0);
    void Construct(UINT template_id, UINT caption_id = 0);

    // The page is about to show: TRUE lets it. Except the first time, the controls are filled
    // from the members again.
    virtual BOOL OnSetActive();
    // The page is left (another tab, OK, Apply): the controls' values go to the members; FALSE
    // (a refused value) keeps the page.
    virtual BOOL OnKillActive();
    // OK or Apply: the page's changes take effect (OnOK); FALSE keeps the sheet open.
    virtual BOOL OnApply();
    // Cancel: the page's changes are dropped (OnCancel).
    virtual void OnReset();
    // Cancel was pressed on this page: FALSE keeps the sheet open.
    virtual BOOL OnQueryCancel() { return TRUE; }
    // The page's own OK and Cancel do not end anything: the sheet does.
    void OnOK() override {}
    void OnCancel() override {}
    // Tells the sheet that the page has (or no longer has) changes to apply.
    void SetModified(BOOL changed = TRUE);

    PROPSHEETPAGE m_psp{};
    CString m_strCaption;  // the tab's text; the template's caption when empty

private:
    friend class CPropertySheet;
    CPropertySheet* m_pSheet = nullptr;
    bool m_bFirstSetActive = true;
};

class CPropertySheet : public CDialog {
    DECLARE_DYNAMIC(CPropertySheet)

public:
    CPropertySheet();
    explicit CPropertySheet(LPCTSTR caption, CWnd* parent = nullptr, UINT select_page = 0);
    explicit CPropertySheet(UINT caption_id, CWnd* parent = nullptr, UINT select_page = 0);
    void Construct(LPCTSTR caption, CWnd* parent = nullptr, UINT select_page = 0);

    // Pages are the program's objects; the sheet only uses them.
    void AddPage(CPropertyPage* page);
    void RemovePage(CPropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(CPropertyPage* page) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_active); }
    int GetActiveIndex() const { return m_active; }
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
    CTabCtrl* GetTabControl() const;
    void SetTitle(LPCTSTR title, UINT style = 0);

    INT_PTR DoModal() override;
    // A modeless sheet; style -1 is a visible pop-up with a caption.
    BOOL Create(CWnd* parent = nullptr, DWORD style = static_cast<DWORD>(-1), DWORD ex_style = 0);

    PROPSHEETHEADER m_psh{};

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    friend class CPropertyPage;
    std::vector<CPropertyPage*> m_pages;
    std::set<CPropertyPage*> m_changed;
    CString m_strCaption;
    int m_active = -1;

    DialogTemplate sheet_template(DWORD style) const;
    void lay_out();
    CRect page_rect() const;
    BOOL validate_active();
    BOOL show_page(int index);
    BOOL apply_pages();
    void page_changed(CPropertyPage* page, bool changed);
    void OnApplyNow();
};
