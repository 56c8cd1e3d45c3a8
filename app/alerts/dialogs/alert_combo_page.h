// "组合预警": the engine's named combinations of formula conditions, each edited on a sheet of
// one formula page bound to it.
#pragma once

#include "app/alerts/tas_alerter.h"
#include "platform/winui/propsheet.h"

#include <memory>
#include <string>
#include <vector>

class CListCtrl;

class CAlertComboDlg : public CPropertyPage {
public:
    explicit CAlertComboDlg(TAS_Alerter& alerter);
    ~CAlertComboDlg() override;

    void Refresh();
    void OnAddCombo();
    void OnChangeCombo();
    void OnDeleteCombo();
    // The text of a row's cell as the list asks for it.
    CString CellText(int row, int column) const;
    CListCtrl& GetList() const { return *m_list; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    void EditCombo(const std::string& name, const CString& caption);
    int FirstSelectedRow() const;

    TAS_Alerter& m_alerter;
    std::unique_ptr<CListCtrl> m_list;
    std::vector<std::string> m_names;
};
