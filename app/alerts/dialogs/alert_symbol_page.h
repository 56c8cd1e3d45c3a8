// "预警股票": the engine's alert symbols and their limits. Every edit goes to the engine at once;
// whoever opens the sheet keeps or drops it by saving or reloading the engine's files.
#pragma once

#include "app/alerts/tas_alerter.h"
#include "platform/winui/propsheet.h"

#include <functional>
#include <memory>
#include <vector>

class CListCtrl;

class CAlertSymbolDlg : public CPropertyPage {
public:
    // Chooses symbols ("添加预警品种"); true on OK. The symbol picker unless replaced (tests).
    using SymbolPicker = std::function<bool(CWnd* parent, std::vector<symbol_info>& chosen)>;
    static void SetSymbolPicker(SymbolPicker picker);

    explicit CAlertSymbolDlg(TAS_Alerter& alerter);
    ~CAlertSymbolDlg() override;

    void OnAddSymbols();
    void OnChangeLimits();
    void OnDeleteSymbols();
    void OnClearSymbols();
    CListCtrl& GetList() const { return *m_list; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    // The list holds no texts of its own (it may show 100,000 symbols): it asks for the cells it
    // paints, and these come from m_rows.
    CString CellText(int row, int column) const;
    void ShowRowCount();
    void ShowCount();
    std::vector<int> SelectedRows() const;

    TAS_Alerter& m_alerter;
    std::unique_ptr<CListCtrl> m_list;
    // Row i shows the symbol of m_rows[i]; the entry is the engine's as of the row's last change.
    std::vector<TAS_AlertSymbolPtr> m_rows;
};
