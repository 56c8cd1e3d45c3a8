// The small modal progress window of the quote download: OK when every batch was answered,
// Cancel after a time-out or at once when there is nothing to fetch.
#pragma once

#include "app/account/download_quote.h"
#include "app/shell/event_man.h"
#include "platform/winui/dialog.h"

#include <vector>

class CDownloadQuoteDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 162;
    enum : int { kStatus = 28009, kProgress = 28007 };

    explicit CDownloadQuoteDlg(CWnd* parent = nullptr, download_services* services = nullptr);
    ~CDownloadQuoteDlg() override;

    // Before the modal loop.
    void SetSymbols(std::vector<symbol_info> symbols) { m_symbols = std::move(symbols); }
    void SetItemNos(std::vector<uint16_t> items) { m_items = std::move(items); }

    const CQuoteDownload& GetDownload() const { return m_download; }

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    void Leave();

    CQuoteDownload m_download;
    CEventReceiver m_receiver;
    std::vector<symbol_info> m_symbols;
    std::vector<uint16_t> m_items;
};
