// CDBMatrixTabbedView (view type 50): two two-period matrix views over a strip of tabs. The
// upper view shows the page a tab chooses; the lower one, in member-list mode, the constituents
// of the index clicked in the upper one, shown only for tabs whose pages list block indexes.
// The split between the two can be dragged.
#pragma once

#include "app/pages/containers/hsplitter_view.h"
#include "controls/bars/tabbed_panel.h"

#include <vector>

class CDBMatrixListView;

class CDBMatrixTabbedView : public CHSplitterView {
    DECLARE_DYNCREATE(CDBMatrixTabbedView)

public:
    static constexpr uint16_t kViewType = 50;
    static constexpr UINT kTabsId = 256;
    static constexpr int kTabsHeight = 22;
    static constexpr double kDefaultRatio = 0.6;

    CDBMatrixTabbedView();
    ~CDBMatrixTabbedView() override;

    uint16_t GetViewType() override { return kViewType; }
    void RecalcLayout() override;
    void DrawContent(CDC*) override {}
    bool LoadSettings(const SettingsNode& node) override;
    bool SaveSettings(SettingsNode& node) override;
    void Activate() override;
    void Deactivate() override;
    void Redraw() override;
    void OnMessage(XMessage* msg) override;
    int OnKeyDown(const MSG*) override { return 0; }
    int OnKeyUp(const MSG*) override { return 0; }
    void StopTracking(bool apply) override;
    void OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view) override;

    CDBMatrixListView* GetUpperView() const { return m_upper; }
    CDBMatrixListView* GetLowerView() const { return m_lower; }
    bool IsLowerShown() const;
    int GetCurrentTab() const { return m_currentTab; }
    double GetSplitRatio() const { return m_ratio; }
    CSTabbedPanel& GetTabs() { return m_tabs; }
    // The drop-down menu of a tab; false for a tab without one.
    bool BuildTabMenu(int tab, CMenu& menu) const;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    void StyleTabs();
    void SelectTab(int tab);
    void OnDropDown(tagTPPOPUPNOTIFY& note);
    void ShowLower(bool show);

    CSTabbedPanel m_tabs;
    double m_ratio = 0.5;
    std::vector<CBaseView*> m_children;
    CDBMatrixListView* m_upper = nullptr;
    CDBMatrixListView* m_lower = nullptr;
    int m_currentTab = 0;
};

// Views 49 and 50 with the view factory, and the dialogs' resources.
void RegisterDBMatrixViews();
