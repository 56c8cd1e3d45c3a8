// "周期设置": the user's own K-line periods, multiples of one minute or one day, each with a
// name and a keyboard-wizard code. Every addition and deletion is stored at once (SelfPeriod.xml,
// the command-id dictionary and the keyboard wizard); Cancel undoes nothing.
#pragma once

#include "platform/winui/dialog.h"

#include <memory>
#include <string>

class CComboBox;
class CListCtrl;
struct SelfPeriod;

class CCycleConfigDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 169;
    enum : int { kBase = 1086, kTimes = 1087, kName = 1088, kAdd = 1089, kDelete = 1090, kList = 1091 };
    static constexpr int kMaxPeriods = 100;
    static constexpr int kMinTimes = 2;
    static constexpr int kMaxTimes = 999;
    // The wizard code of the first period; each later one counts on from it.
    static constexpr int kFirstHotKey = 911;

    explicit CCycleConfigDlg(CWnd* parent = nullptr);
    ~CCycleConfigDlg() override;

    CListCtrl& GetList() { return *m_list; }
    CComboBox& GetBase() { return *m_base; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnOK() override;

private:
    void FillList();
    void AppendRow(const SelfPeriod& period);
    void OnRowClicked(int row);
    void OnAdd();
    void OnDelete();
    void ClearEdits();
    // Writes SelfPeriod.xml unless it was there but unreadable when the dialog opened.
    void Save();

    std::unique_ptr<CComboBox> m_base;
    std::unique_ptr<CListCtrl> m_list;
    CString m_nameText;
    CString m_timesText;
    bool m_fileUnreadable = false;
};
