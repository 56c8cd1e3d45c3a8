// "添加选股指标": builds one screening or alert condition, either a formula condition (a
// selection, trade or alert formula with its parameter values, period and window of the last N
// bars) or a field condition (a financial or live quote field compared with a number).
#pragma once

#include "app/alerts/tas_study.h"
#include "app/formulas/store/study_info.h"
#include "platform/image/ximage.h"
#include "platform/winui/dialog.h"
#include "platform/winui/gridctrl.h"
#include "platform/winui/imagelist.h"

#include <cstdint>
#include <memory>
#include <vector>

class CComboBox;
class CTreeCtrl;

// The formula groups the tree offers (the formula flag bits).
enum : uint32_t {
    kConditionSelectGroup = 0x20,
    kConditionTradeGroup = 0x80,
    kConditionAlertGroup = 0x100,
};

class CAddSelStucyDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 146;
    static constexpr UINT kGridId = 100011;
    enum : int {
        kTree = 1000,
        kGridPlace = 1019,
        kOperator = 1047,
        kValue = 1048,
        kPeriodLabel = 1051,
        kPeriod = 1050,
        kMatchLabel = 1053,
        kMatch = 1052,
        kOpen = 1107,
        kThumbPlace = 1208,
    };
    // The item data of the top-level items.
    enum Category : int { kFinance = 1, kQuote = 2, kSelect = 3, kTrade = 4, kAlert = 5 };

    explicit CAddSelStucyDlg(CWnd* parent = nullptr);
    ~CAddSelStucyDlg() override;

    void SetGroups(uint32_t mask) { m_groups = mask; }
    void ShowFinanceFields(bool show) { m_finance = show; }
    void ShowQuoteFields(bool show) { m_quote = show; }
    // Empty until OK built a condition.
    TAS_StudyPtr GetCondition() const { return m_condition; }

    CTreeCtrl& GetTree() { return *m_tree; }
    CGridCtrl& GetGrid() { return m_grid; }
    // Whether a thumbnail picture is loaded for drawing.
    bool HasThumbnail() const { return m_thumb.IsValid(); }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnPaint() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

private:
    void CreateGrid();
    void FillChoices();
    void FillPeriods();
    void FillTree();
    void OnSelChanged(HTREEITEM item);
    void ShowFormulaControls(bool show);
    void ShowFieldControls(bool show);
    void FillGrid(const TAF_StudyInfo& formula);
    void ShowThumbnail(const std::string& name);
    void OnOpen();
    // The formula an item carries: null for a group or field item.
    TAF_StudyPtr FormulaOf(HTREEITEM item) const;
    int CategoryOf(HTREEITEM item) const;
    HTREEITEM GetRootItem(HTREEITEM item) const;
    bool BuildFieldCondition(int category, int field);
    bool BuildFormulaCondition(int category, const TAF_StudyInfo& formula);

    uint32_t m_groups = kConditionSelectGroup;
    bool m_finance = false;
    bool m_quote = false;
    CImageList m_images;
    CxImage m_thumb;
    CRect m_thumbRect;
    std::unique_ptr<CTreeCtrl> m_tree;
    std::unique_ptr<CComboBox> m_operator;
    std::unique_ptr<CComboBox> m_period;
    std::unique_ptr<CComboBox> m_match;
    CGridCtrl m_grid;
    double m_value = 0;
    std::vector<TAF_StudyPtr> m_formulas;
    TAS_StudyPtr m_condition;
};

// Runs the dialog over `groups` with the field kinds asked for: the condition built, or empty
// when the user cancelled.
TAS_StudyPtr PickCondition(CWnd* parent, uint32_t groups, bool finance_fields, bool quote_fields);
