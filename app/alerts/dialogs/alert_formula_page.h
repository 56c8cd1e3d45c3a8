// "预警指标": the formula conditions of the engine's plain list or, bound to a combination, of
// that combination. Edits go to the engine at once.
#pragma once

#include "app/alerts/tas_alerter.h"
#include "platform/winui/propsheet.h"

#include <memory>
#include <string>
#include <vector>

class CListCtrl;

class CAlertFormulaDlg : public CPropertyPage {
public:
    explicit CAlertFormulaDlg(TAS_Alerter& alerter);
    ~CAlertFormulaDlg() override;

    // Before the page opens: lists and edits this combination's conditions (8-bit name).
    void SetComboName(const std::string& name);

    void OnAddCondition();
    void OnChangeParams();
    void OnDeleteConditions();
    void OnClearConditions();
    CListCtrl& GetList() const { return *m_list; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    void AppendRow(const TAS_StudyPtr& condition);
    void ShowRow(int row);
    std::vector<int> SelectedRows() const;

    TAS_Alerter& m_alerter;
    std::string m_combo;
    std::unique_ptr<CListCtrl> m_list;
    std::vector<TAS_StudyPtr> m_rows;  // row i shows m_rows[i]
    bool m_filling = false;            // check boxes set by the page, not by the user
};

// The text of a condition's parameters: the values cut to whole numbers, joined by commas, and
// " N周期内满足" when N is more than 1 (8-bit text).
std::string AlertParamText(const std::vector<double>& params, int periods);
