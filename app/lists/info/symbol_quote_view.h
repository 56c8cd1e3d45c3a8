// CSymbolQuoteView (view type 19): the per-symbol side panel. The quote information panel on
// top, one switchable lower view below it, and a tab strip along the bottom whose tabs choose
// the lower view by view type; each lower view is made by the view factory on first use and
// kept. A full-screen tab hides the panel. The view handles no data itself: in-process
// messages go on to the panel and the lower view, which follow the symbol themselves.
#pragma once

#include "app/pages/base_view.h"
#include "controls/bars/tabbed_panel.h"

#include <cstdint>
#include <string>
#include <vector>

struct SymbolQuoteTab {
    int id = 0;           // also the strip button's command id
    std::string title;    // code page 936
    uint16_t viewType = 0;
    bool fullScreen = false;
};

class CSymbolQuoteView : public CBaseView {
    DECLARE_DYNCREATE(CSymbolQuoteView)

public:
    static constexpr UINT kStripId = 256;
    static constexpr int kStripHeight = 22;
    static constexpr uint16_t kInfoPanelType = 5;

    CSymbolQuoteView();
    ~CSymbolQuoteView() override;

    uint16_t GetViewType() override { return 19; }
    // False, and nothing added, when a tab of that id exists. No strip button is made here.
    bool AddTab(int id, const std::string& title, uint16_t view_type, bool full_screen);
    // The child of that type, made by the view factory when there is none; null when it cannot.
    CWnd* GetChildView(uint16_t view_type);
    const std::vector<SymbolQuoteTab>& GetTabs() const { return m_tabs; }
    const std::vector<CWnd*>& GetChildViews() const { return m_children; }
    CWnd* GetInfoPanel() const { return m_infoPanel; }
    CWnd* GetLowerView() const { return m_lowerView; }
    int GetCurrentTabId() const { return m_currentTab; }
    CSTabbedPanel& GetStrip() { return m_strip; }

    void InitOnce() override;
    void RecalcLayout() override;
    bool LoadSettings(const SettingsNode& node) override;
    bool SaveSettings(SettingsNode& node) override;
    void Activate() override;
    void Deactivate() override;
    void Redraw() override;
    void OnMessage(XMessage* msg) override;
    void OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view) override;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    const SymbolQuoteTab* FindTab(int id) const;
    void SelectTab(int id);
    void ShowLowerView(CWnd* view);
    void MakeFrameActive(CWnd* view);
    void ApplyStripColors();

    CSTabbedPanel m_strip;
    std::vector<SymbolQuoteTab> m_tabs;
    std::vector<CWnd*> m_children;
    CWnd* m_infoPanel = nullptr;
    CWnd* m_lowerView = nullptr;
    int m_currentTab = -1;
};

void RegisterSymbolQuoteView();
