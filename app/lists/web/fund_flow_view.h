// CFundFlowView (view type 52): the fund-flow page of the current symbol. It reads the browser option each time,
// makes its embedded browser with its window, and loads the page again only when the symbol's address changed
// or the colour scheme did. Keys typed in the browser reach the view's key table.
#pragma once

#include "app/lists/web/web_view.h"

class CFundFlowView : public CWebView {
    DECLARE_DYNCREATE(CFundFlowView)

public:
    CFundFlowView();

    uint16_t GetViewType() override { return 52; }
    bool IsEmbedded() const override;
    // The address last loaded, without the theme part.
    const std::string& GetShownAddress() const { return m_shown; }

    void RecalcLayout() override;
    void RequestData(bool force) override;
    void Redraw() override;
    void Activate() override;
    void OnBrowserCreated() override;
    bool OnKeyEvent(const MSG* message) override { return PostBrowserKey(message); }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;

private:
    std::string Address() const;

    // Kept without the theme part: the theme alone never makes the page load again.
    std::string m_shown;
    bool m_navigated = false;
};
