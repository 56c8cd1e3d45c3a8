// "版面管理": the user's pages in a list, opened (OK or a double click: the page's name goes to
// the parent frame, which shows it) or deleted (the row goes when the page frame deleted it).
#pragma once

#include "platform/winui/dialog.h"
#include "platform/winui/listctrl.h"

class CPageFrame;

class CPageManagerDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 156;
    static constexpr int kList = 7009, kDelete = 1026;
    static constexpr int kNameColumnWidth = 230;

    // The parent receives the chosen page's name.
    CPageManagerDlg(CPageFrame* pages, CWnd* parent);

    CListCtrl& GetList() { return m_list; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    void OnDelete();
    int Selected() const;

    CPageFrame* m_pages;
    CListCtrl m_list;
};
