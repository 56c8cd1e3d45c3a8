// The monitor's overview ("盯盘精灵总览"): today's signals of the monitored group counted per
// catalogue signal, and for the signal clicked every occurrence, oldest first. Made by the
// monitor on its first "总览" press and kept while it lives; "关闭" hides it.
#pragma once

#include "app/alerts/staring_overview_counts.h"
#include "platform/winui/dialog.h"

#include <memory>

class CImageList;
class CListCtrl;

class CStaringPlateOverviewDlg : public CDialog {
public:
    explicit CStaringPlateOverviewDlg(CWnd* parent);
    ~CStaringPlateOverviewDlg() override;

    BOOL Create();
    // The frame that receives the chart messages of a double click.
    void SetTarget(CWnd* frame) { m_target = frame; }
    // Rebuilds the counts 200 ms later.
    void ScheduleRebuild();
    void Rebuild();

    // For tests and the monitor.
    CListCtrl& GetSignalList() const { return *m_signals; }
    CListCtrl& GetSymbolList() const { return *m_symbols; }
    void SelectSignalRow(int row);
    std::wstring SymbolCellText(int row, int column) const;
    void OpenChart(int row);

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnTimer(UINT_PTR id) override;
    void OnCancel() override;
    void OnOK() override {}

private:
    void AddSignalRow(int32_t sig_id, int32_t signal);
    const xtasignal_t* CurrentSignal(int row) const;

    CWnd* m_target = nullptr;
    std::unique_ptr<CListCtrl> m_signals;
    std::unique_ptr<CListCtrl> m_symbols;
    std::unique_ptr<CImageList> m_signalImages;
    StaringOverviewCounts m_counts;
    int32_t m_currentKey = -1;
};
