// The notification list ("通知消息"): every stored notification on the left, newest first with later arrivals
// below, and the selected one on the right, as text or as its web page. Made once by the main frame, hidden and
// shown again; it follows new arrivals through the in-process command 6901.
#pragma once

#include "modules/notify/n_notify.h"
#include "platform/winui/dialog.h"

#include <memory>
#include <mutex>
#include <vector>

class CListCtrlEx;
class CRichEditCtrl;
class CWebBrowser2;

class CNotifyListDlg : public CDialog {
public:
    CNotifyListDlg(CWnd* owner, CWnd* parent);
    ~CNotifyListDlg() override;

    // Creates the modeless window.
    BOOL Create();
    // Shows the browser side and takes every stored notification afresh (a store that is empty changes nothing).
    void Reload();

    // For tests and the frame: the list as shown.
    int GetRowCount() const { return m_rowCount; }
    std::shared_ptr<notify_data> GetRow(int row) const;
    CListCtrlEx& GetList() const { return *m_list; }
    CRichEditCtrl& GetTextView() const { return *m_text; }
    CWebBrowser2& GetBrowser() const { return *m_browser; }

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnCancel() override;
    void OnOK() override {}

private:
    void ReloadAll();
    void TakeNewNotifies();
    // Appends newest first; rows with a web address are marked.
    void Append(const notify_list& oldest_first);
    void RefreshRows();
    void ShowNotify(int row);
    void LayoutBrowser();
    CRect RightSide() const;
    void OnGetDispInfo(NMHDR* hdr);

    CWnd* m_owner;
    std::unique_ptr<CListCtrlEx> m_list;
    std::unique_ptr<CRichEditCtrl> m_text;
    std::unique_ptr<CWebBrowser2> m_browser;
    mutable std::recursive_mutex m_lock;
    notify_list m_notifies;
    std::vector<int> m_marked;
    int m_rowCount = 0;
};
