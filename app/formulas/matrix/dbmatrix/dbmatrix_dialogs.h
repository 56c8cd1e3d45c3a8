// The two-period matrix's dialogs: the choice of its four periods (resource 236), and the pop-up
// with a cell's whole member list (resource 237), which closes itself once the mouse leaves it.
#pragma once

#include "base/symbol_info.h"
#include "platform/winui/dialog.h"

#include <cstdint>
#include <memory>
#include <vector>

class CComboBox;
class CListCtrl;

class CBaseView;

// Registers the two dialog resources.
void RegisterDBMatrixDialogTemplates();

// Sends the view to the chart of `chosen` with `members` as the list of `page`, the current page
// of the view's screen, so that the chart pages through them.
void OpenMembersChart(CBaseView& view, int page, const std::vector<symbol_info>& members, const symbol_info& chosen);

class CDBMatixSetDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 236;
    enum : int { kColumn1 = 1192, kColumn2 = 1193, kRow1 = 1194, kRow2 = 1195 };

    explicit CDBMatixSetDlg(CWnd* parent = nullptr);
    ~CDBMatixSetDlg() override;

    // Column period 1, column period 2, row period 1, row period 2.
    uint16_t periods[4] = {0, 0, 0, 0};

    // Whether the four choices (0 none) may stand together: no period twice, and neither
    // second period equal to a first one; two seconds may both be none.
    static bool Acceptable(uint16_t column1, uint16_t column2, uint16_t row1, uint16_t row2);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    uint16_t Chosen(int box) const;
    std::unique_ptr<CComboBox> m_boxes[4];
};

class CDBMatixDetailDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 237;
    static constexpr int kList = 1146;
    static constexpr UINT kLeaveTimer = 1;
    static constexpr UINT kLeaveMs = 100;
    // The cursor may stray this far outside the window before it closes.
    static constexpr int kLeaveSlack = 2;

    explicit CDBMatixDetailDlg(CWnd* owner);
    ~CDBMatixDetailDlg() override;

    void SetPosition(int x, int y) { m_position = CPoint(x, y); }
    void SetMembers(const std::vector<symbol_info>& members);
    void SetFollowSelection(bool on) { m_follow = on; }
    void SetPageId(uint32_t page) { m_page = page; }
    void SetTitle(const CString& title) { m_title = title; }
    const std::vector<symbol_info>& GetMembers() const { return m_members; }
    CListCtrl& GetList() { return *m_list; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnTimer(UINT_PTR id) override;

private:
    void OnRowSelected(int row);
    void OnRowDoubleClicked(int row);

    CWnd* m_owner;
    CString m_title;
    std::vector<symbol_info> m_members;
    CPoint m_position;
    bool m_follow = false;
    uint32_t m_page = 0;
    std::unique_ptr<CListCtrl> m_list;
};
