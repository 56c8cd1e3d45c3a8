// The data export window: periods in a tree, a symbol range, an optional date range and a
// target folder; the export pass runs on its worker and the window polls its messages.
#pragma once

#include "app/account/download_dialog_parts.h"
#include "app/account/export_processor.h"
#include "platform/winui/dialog.h"

#include <functional>
#include <string>

class CExportDataDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 194;
    enum : int {
        kTypeTree = 28011,
        kAllShares = kRangeFirstBox,
        kAllFutures = kRangeSecondBox,
        kDateBox = 1036,
        kBegin = 1037,
        kEnd = 1038,
        kFolder = 28012,
        kBrowse = 28013,
        kStatus = 28009,
        kProgress = 28007,
        kStartStop = 28001,
    };

    explicit CExportDataDlg(CWnd* parent = nullptr);
    ~CExportDataDlg() override;

    // Where the lines about files that could not be written go (the program's log).
    void SetLog(std::function<void(const std::string&)> log) { m_processor.SetLog(std::move(log)); }
    bool IsExporting() const { return m_running; }
    EXP_Processor& GetProcessor() { return m_processor; }
    const std::vector<symbol_info>& GetListedSymbols() const { return m_rows.Symbols(); }

protected:
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;

private:
    void OnStartStop();
    void Start();
    void Stop();
    void OnDateBox();
    void OnRangeBox();
    void OnAdd();
    void OnDelete();
    void OnClear();
    void OnBrowse();
    std::vector<symbol_info> RangeSymbols() const;

    EXP_Processor m_processor;
    CSymbolRows m_rows;
    bool m_running = false;
};
