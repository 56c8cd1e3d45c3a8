// The after-hours download window: the user picks data types in a tree and a symbol range (a
// list, or all A shares, all futures), optionally a start date, and starts a run of the
// download engine. In main mode the frame keeps one modeless window that only hides while a
// run goes on; in one-off mode another feature shows it modally for its own symbols and types.
#pragma once

#include "app/account/download_dialog_parts.h"
#include "app/account/download_engine.h"
#include "app/pages/controls/muti_tree_ctrl.h"
#include "app/shell/event_man.h"
#include "platform/winui/imagelist.h"
#include "platform/winui/dialog.h"

#include <memory>
#include <string>
#include <vector>

class CDownloadDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 155;
    enum : int {
        kTypeTree = 28000,
        kSymbolList = 25022,
        kAllShares = 28005,
        kAllFutures = 28006,
        kAdd = 27003,
        kDelete = 1026,
        kClear = 28010,
        kStartDateBox = 1036,
        kStartDate = 1037,
        kRestart = 1098,
        kCheckRepair = 1099,
        kStatus = 28009,
        kProgress = 28007,
        kStartStop = 28001,
    };

    // The services and records are those of the program unless a test gives others.
    explicit CDownloadDlg(CWnd* parent = nullptr, download_services* services = nullptr,
                          _DownloadInfo* records = nullptr);
    ~CDownloadDlg() override;

    // Before the window is created.
    void SetMainMode(bool main_mode) { m_main_mode = main_mode; }
    void SetTitle(const std::string& title) { m_title = title; }
    void SetDataTypes(std::vector<uint8_t> types) { m_types = std::move(types); }
    void SetSymbols(std::vector<symbol_info> symbols) { m_symbols = std::move(symbols); }

    bool IsDownloading() const { return m_running; }
    CDownloadEngine& GetEngine() { return m_engine; }
    const std::vector<symbol_info>& GetListedSymbols() const { return m_rows.Symbols(); }

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    void OnStartStop();
    void StartRun();
    void StopRun();
    void CompleteRun();
    void FillTypeTree();
    void OnRangeBox();
    void OnStartDateBox();
    void OnAdd();
    void OnDelete();
    void OnClear();
    void OnReceiveEvent();
    void ShowProgress();
    std::vector<symbol_info> RunSymbols() const;
    std::vector<uint8_t> CheckedTypes() const;
    void SaveSymbolList() const;
    void WriteTradeDateMark() const;

    download_services& m_services;
    _DownloadInfo& m_records;
    CDownloadEngine m_engine;
    CEventReceiver m_receiver;
    CSymbolRows m_rows;
    CMutiTreeCtrl m_typeTree;
    CImageList m_checkImages;
    bool m_main_mode = true;
    bool m_running = false;
    std::string m_title;
    std::vector<uint8_t> m_types;
    std::vector<symbol_info> m_symbols;
};
