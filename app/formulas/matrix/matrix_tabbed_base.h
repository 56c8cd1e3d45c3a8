// CMatrixTabbedBase: the container shared by the matrix tabbed views: a strip of tabs along the
// bottom under two matrix lists stacked with a draggable split. The upper list shows the page a
// tab picks; the lower one (in member-list mode) shows the constituents of the index picked in
// the upper one and is shown only for tabs whose pages list indexes. The container draws
// nothing, has no keys, and passes activation and every in-process message on to the lists it
// shows. A derived view names its lists' view type, its tabs and its own settings.
#pragma once

#include "app/pages/containers/hsplitter_view.h"
#include "controls/bars/tabbed_panel.h"

#include <vector>

class CMenu;

// A tab of the strip. `page` 0: the tab loads nothing by itself (a drop-down tab loads the page
// picked from its menu).
struct MatrixTab {
    UINT code = 0;
    CString caption;
    UINT page = 0;
    bool showsMembers = false;
    bool dropDown = false;
};

class CMatrixTabbedBase : public CHSplitterView {
public:
    static constexpr UINT kStripId = 256;
    static constexpr int kStripHeight = 22;
    static constexpr int kTabTextMargin = 6;
    // The ratio a layout without "HRatio" gives, and the range a drag may store.
    static constexpr double kDefaultRatio = 0.6;
    static constexpr double kMinRatio = 0.1, kMaxRatio = 0.9;

    // The futures tab, the self-selected and custom block tabs: their menus are the same in every
    // matrix tabbed view.
    static constexpr UINT kFuturesTab = 12, kSelfBlockTab = 13, kCustomBlockTab = 14;

    CMatrixTabbedBase();
    ~CMatrixTabbedBase() override;

    CSTabbedPanel& GetStrip() { return m_strip; }
    CBaseView* GetUpperView() const { return m_upper; }
    CBaseView* GetLowerView() const { return m_lower; }
    // The views that receive messages and activation: the upper list, and the lower while shown.
    const std::vector<CBaseView*>& GetShownViews() const { return m_shown; }
    bool IsLowerShown() const;
    double GetSplitRatio() const { return m_ratio; }
    void SetSplitRatio(double ratio) { m_ratio = ratio; }
    UINT GetCurrentTab() const { return m_currentTab; }
    const std::vector<MatrixTab>& GetTabs() const { return m_tabs; }

    void RecalcLayout() override;
    void DrawContent(CDC*) override {}
    void Activate() override;
    void Deactivate() override;
    void Redraw() override;
    void OnMessage(XMessage* msg) override;
    int OnKeyDown(const MSG*) override { return 0; }
    int OnKeyUp(const MSG*) override { return 0; }
    void OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view) override;
    // A finished drag keeps the new ratio only inside [0.1, 0.9].
    void StopTracking(bool apply) override;

    // An empty subtree loads nothing; another view type is refused. "HRatio" (0.6 when missing)
    // and the lists' subtrees "MatrixListView" and "MemberListView".
    bool LoadSettings(const SettingsNode& node) override;
    bool SaveSettings(SettingsNode& node) override;

    // The tabs again (after a change of markets or work mode), the first one selected and loaded.
    void BuildTabs();

protected:
    // The view type of both lists.
    virtual uint16_t ListViewType() const = 0;
    // Puts the freshly made lists into their modes (the lower one into member-list mode).
    virtual void PrepareLists(CBaseView* upper, CBaseView* lower) = 0;
    virtual std::vector<MatrixTab> MakeTabs() const = 0;
    // Called when a tab becomes the current one, before its page is posted to the upper list.
    virtual void OnTabChosen(UINT) {}
    // The drop-down menu of a tab; false when the tab has none. The base knows the futures and
    // the block tabs.
    virtual bool BuildTabMenu(UINT code, CMenu& menu) const;
    // The derived view's own attributes, read before the lists and written after the view type.
    virtual void LoadOwnSettings(const SettingsNode&) {}
    virtual void SaveOwnSettings(SettingsNode&) {}
    // After a successful load (the tab set may depend on what was read).
    virtual void OnSettingsLoaded() {}

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

    void OnTabSelected(UINT code);
    void OnTabDropDown(UINT code, const RECT& button);
    // Shows and activates, or hides and deactivates, the lower list (nothing when it already is),
    // then lays the view out again.
    void ShowLowerView(bool show);
    const MatrixTab* FindTab(UINT code) const;
    void StyleStrip();

    CSTabbedPanel m_strip;
    double m_ratio = kDefaultRatio;
    std::vector<CBaseView*> m_shown;
    CBaseView* m_upper = nullptr;
    CBaseView* m_lower = nullptr;
    UINT m_currentTab = 0;
    std::vector<MatrixTab> m_tabs;
};
