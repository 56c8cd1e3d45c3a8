// "成本分布设置": the chip cost distribution's algorithm, historical turnover decay ratio and its
// far and near period lists, each list edited on a page of its own inside a tab control.
#pragma once

#include "platform/winui/dialog.h"

#include <cstdint>
#include <memory>
#include <vector>

class CListBox;
class CTabCtrl;

// One period list: the shown rows are its non-zero periods, each with the page's suffix.
class CCostPageDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 180;
    enum : int { kList = 1120, kNumber = 1122, kAdd = 1089, kDelete = 1090 };
    enum Kind : int { kFar = 0, kNear = 1 };
    // Six shown periods after the list's leading 0: seven entries in all.
    static constexpr size_t kMaxEntries = 7;

    CCostPageDlg();
    ~CCostPageDlg() override;

    void SetKind(int kind) { m_kind = kind; }
    void SetPeriods(const std::vector<int32_t>& periods) { m_periods = periods; }
    const std::vector<int32_t>& GetPeriods() const { return m_periods; }
    CListBox& GetList() { return *m_list; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    void DoDataExchange(CDataExchange* dx) override;
    // A page is a child: Enter and Esc belong to the dialog that holds it.
    void OnOK() override {}
    void OnCancel() override {}

private:
    CString RowText(int32_t period) const;
    void OnAdd();
    void OnDelete();

    std::vector<int32_t> m_periods;
    int m_number = 40;
    int m_kind = kFar;
    std::unique_ptr<CListBox> m_list;
};

class CCostSetDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 179;
    enum : int { kAverage = 1117, kTriangle = 1118, kTabs = 1119, kRatio = 1121 };

    explicit CCostSetDlg(CWnd* parent = nullptr);
    ~CCostSetDlg() override;

    void SetFarCycles(const std::vector<int32_t>& periods) { m_far.SetPeriods(periods); }
    void SetNearCycles(const std::vector<int32_t>& periods) { m_near.SetPeriods(periods); }
    std::vector<int32_t> GetFarCycles() const { return m_far.GetPeriods(); }
    std::vector<int32_t> GetNearCycles() const { return m_near.GetPeriods(); }
    void SetCalcType(int32_t type) { m_calcType = type; }
    int32_t GetCalcType() const { return m_calcType; }
    void SetRatio(double ratio) { m_ratio = ratio; }
    double GetRatio() const { return m_ratio; }

    CCostPageDlg& GetFarPage() { return m_far; }
    CCostPageDlg& GetNearPage() { return m_near; }
    CTabCtrl& GetTabs() { return *m_tabs; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void DoDataExchange(CDataExchange* dx) override;

private:
    void ShowPage(int tab);

    int32_t m_calcType = 0;
    double m_ratio = 1.0;
    std::unique_ptr<CTabCtrl> m_tabs;
    CCostPageDlg m_far;
    CCostPageDlg m_near;
};
