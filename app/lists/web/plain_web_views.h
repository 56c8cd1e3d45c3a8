// The four web views that show one configured page: the investment page (64), the live page (51), the market
// news flash (63) and the cloud page (54), which signs its address with the saved account and may follow the
// symbol. The embedded browser is made by the first request; a later request that gives another page loads it
// into that browser.
#pragma once

#include "app/lists/web/web_view.h"

class CPlainWebView : public CWebView {
public:
    void RecalcLayout() override;
    void RequestData(bool force) override;
    void Redraw() override;
    void Activate() override;
    void OnBrowserCreated() override;
    BOOL PreTranslateMessage(MSG* msg) override { return PreTranslateWithoutKeyTable(msg); }

    // The page's address as the view would load it now.
    virtual std::string BuildAddress() = 0;

protected:
    using CWebView::CWebView;
    // What tells two addresses of the page apart; the same page is not loaded again.
    virtual std::string PageOf(const std::string& address) { return address; }

private:
    std::string m_shownPage;
};

class CInvestmentView : public CPlainWebView {
    DECLARE_DYNCREATE(CInvestmentView)

public:
    CInvestmentView();
    uint16_t GetViewType() override { return 64; }
    std::string BuildAddress() override;
};

class CMarketFlashView : public CPlainWebView {
    DECLARE_DYNCREATE(CMarketFlashView)

public:
    CMarketFlashView();
    uint16_t GetViewType() override { return 63; }
    std::string BuildAddress() override;
};

// Work mode 1 shows the live school, any other the live page.
class CLiveWebView : public CPlainWebView {
    DECLARE_DYNCREATE(CLiveWebView)

public:
    CLiveWebView();
    uint16_t GetViewType() override { return 51; }
    std::string BuildAddress() override;
};

class CCloudWebView : public CPlainWebView {
    DECLARE_DYNCREATE(CCloudWebView)

public:
    CCloudWebView();
    uint16_t GetViewType() override { return 54; }
    std::string BuildAddress() override;
    // Only with the change-symbol flag; an empty symbol is ignored.
    void ChangeSymbol(const symbol_info& symbol) override;
    bool LoadSettings(const SettingsNode& node) override;
    bool SaveSettings(SettingsNode& node) override;

    const std::string& GetTargetPath() const { return m_targetPath; }
    bool FollowsSymbol() const { return m_changeSymbol; }
    bool HasTimeStamp() const { return m_timeStamp; }

protected:
    // The signature and the time change every second; the page is the same.
    std::string PageOf(const std::string& address) override;

private:
    std::string Address(uint64_t moment);

    std::string m_targetPath;  // code page 936
    bool m_changeSymbol = false;
    bool m_timeStamp = false;
};
