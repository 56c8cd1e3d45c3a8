// The pop-up intraday chart: one symbol on one trading day (the day of a K-line bar) in a
// resizable dialog of its own, kept up to date with the live data while the day shown is the
// symbol's trade date.
#pragma once

#include "base/evtbase.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "dmc/SymbolRegister.h"
#include "platform/winui/dialog.h"

#include <memory>
#include <vector>

class CEventReceiver;
class XMinContext;
class XWMin;

class CMinChartDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 166;
    static constexpr int kAxisMargin = 50;

    explicit CMinChartDlg(CWnd* parent);
    ~CMinChartDlg() override;

    // Before the dialog runs.
    void SetSymbol(const symbol_info& symbol) { m_symbol = symbol; }
    void SetDate(const qen::xdate& date) { m_date = date; }

    const symbol_info& GetSymbol() const { return m_symbol; }
    const qen::xdate& GetDate() const { return m_date; }
    XWMin& GetPane() { return *m_pane; }
    XMinContext& GetContext() { return *m_data; }
    // Another context (tests hold their minutes in memory), bound to the pane.
    void ReplaceContext(std::unique_ptr<XMinContext> data);
    CEventReceiver& GetReceiver() { return *m_receiver; }
    const std::vector<symbol_info>& GetRegisteredSymbols() const { return m_registered; }

    BOOL OnInitDialog() override;
    // One data event as the dialog takes it from its queue.
    void OnDataEvent(const std::shared_ptr<qen::evt::evtbase>& evt);

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    void LoadData();
    void FitPriceRange();
    bool MergeSnapshot();
    bool IsLiveDay() const;
    void Rebind();
    void Repaint();

    symbol_info m_symbol;
    qen::xdate m_date;
    SymbolRegister m_registrant;
    std::vector<symbol_info> m_registered;
    std::unique_ptr<XWMin> m_pane;
    std::unique_ptr<CEventReceiver> m_receiver;
    int m_nMinPerDay = 240;
    std::unique_ptr<XMinContext> m_data;
};
