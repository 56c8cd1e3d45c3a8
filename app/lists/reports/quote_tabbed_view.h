// CQuoteTabbedView (view type 2): the report container of the quote lists. One child list view
// fills the window and a tab strip along the bottom edge switches the page the list shows. The
// container keeps the tab catalogue, makes the child view that suits the page through the view
// factory (at most one per view type, kept until the container goes), tells it the page and lends
// it the container's two scroll bars. The reports derive from it and add their tabs on creation;
// the tab menus are in quote_tabbed_menus.cpp.
#pragma once

#include "app/pages/base_view.h"
#include "controls/bars/tabbed_panel.h"
#include "controls/layout/scroll_bar.h"

#include <map>
#include <string>
#include <vector>

struct tagSCROLLBARREQSTR;

// One strip button: the button's command id, its caption (code page 936), its kind and the page
// or pages it stands for.
struct QuoteTab {
    enum Kind { kPage = 1, kMarketMenu = 2, kSection = 3, kSelfBlockMenu = 4, kCustomBlockMenu = 5, kCategoryMenu = 6 };
    int id = 0;
    std::string caption;
    int kind = kPage;
    int page = 0;  // 0 for the menu kinds
    std::vector<int> pages;
};

class CQuoteTabbedView : public CBaseView {
    DECLARE_DYNCREATE(CQuoteTabbedView)

public:
    static constexpr UINT kStripId = 256;
    static constexpr UINT kHScrollId = 59904, kVScrollId = 59920;
    static constexpr int kBottomBarHeight = 22, kVBarWidth = 14, kHBarWidth = 200;
    // The command that opens the user block manager from the custom-block menu.
    static constexpr UINT kBlockManagerCmd = 1106;
    // The section whose page shows the block index list.
    static constexpr int kBlockIndexSection = 523;

    CQuoteTabbedView();
    ~CQuoteTabbedView() override;

    // The name of the house cloud-screening system's block category (a deployment setting),
    // which the category tab leaves out.
    static void SetCloudScreeningCategory(const std::string& category);
    // The page of the user list named like its category ("自选股" of "自选股"); 0 when missing.
    static int UserListPage(const char* utf8_name);

    // ---- the catalogue; each appends a tab and its button ----
    bool AddPageTab(const CString& caption, int page);
    bool AddMarketMenuTab(const CString& caption);
    // False, and no tab, when the section has no page id in 1501 to 3000.
    bool AddSectionTab(const CString& caption, int section);
    bool AddSelfBlockMenuTab(const CString& caption);
    bool AddCustomBlockMenuTab(const CString& caption);
    bool AddCategoryMenuTab(const CString& caption);

    // Shows the page: highlights its tab, makes or reuses the child that suits it and sends it
    // the page. A child the factory cannot make leaves everything as it was.
    void SelectPage(int page);
    // The first tab whose page id is the page, else the first whose page list holds it; -1.
    int FindTabOfPage(int page) const;
    // The view type that shows the page.
    static uint16_t ChildTypeOfPage(int page);

    const std::vector<QuoteTab>& GetTabs() const { return m_tabs; }
    int GetCurrentPage() const { return m_page; }
    CBaseView* GetCurrentChild() const { return m_current; }
    const std::vector<CBaseView*>& GetChildViews() const { return m_children; }
    CSTabbedPanel& GetStrip() { return m_strip; }
    CSScrollBar& GetHBar() { return m_hBar; }
    CSScrollBar& GetVBar() { return m_vBar; }
    const CRect& GetChildRect() const { return m_childRect; }
    const CRect& GetCornerRect() const { return m_cornerRect; }
    const CRect& GetHeaderRect() const { return m_headerRect; }

    // The menu a drop-down tab shows (null for the plain kinds); the caller destroys it.
    HMENU BuildTabMenu(int index);

    // ---- the header band of derived reports ----
    virtual int GetHeaderHeight() { return 0; }
    virtual void LayoutHeader(const CRect&) {}

    // ---- view base ----
    uint16_t GetViewType() override { return 2; }
    void RecalcLayout() override;
    void DrawContent(CDC* dc) override;
    bool LoadSettings(const SettingsNode& node) override;
    bool SaveSettings(SettingsNode& node) override;
    void Activate() override;
    void Deactivate() override;
    void Redraw() override;
    void OnMessage(XMessage* msg) override;
    int OnKeyDown(const MSG*) override { return 0; }
    int OnKeyUp(const MSG*) override { return 0; }
    void OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    int AddTab(const CString& caption, int kind, int page, std::vector<int> pages);
    CBaseView* GetChildView(uint16_t type);
    void ApplyTabStyle();
    void LoadScrollBarImages();
    void MakeCurrentChildActive();
    int OnTabSelected(int index);
    int OnTabDropDown(int index, const RECT& button);
    int OnScrollBarCtrl(WPARAM bar, tagSCROLLBARREQSTR* request);
    // Menus by kind (quote_tabbed_menus.cpp).
    void BuildMarketMenu(CMenu& menu) const;
    void BuildSelfBlockMenu(CMenu& menu) const;
    void BuildCustomBlockMenu(CMenu& menu) const;
    void RefreshCustomBlockTab();
    // The check mark of the current page in a user-list menu of the category.
    void CheckCurrentBlockPage(CMenu& menu, const std::string& category) const;

    CSTabbedPanel m_strip;
    CSScrollBar m_vBar, m_hBar;
    std::vector<CBaseView*> m_children;  // in creation order
    CBaseView* m_current = nullptr;
    CRect m_cornerRect, m_childRect, m_headerRect;
    int m_lastTabId = 0;
    int m_page = 0;
    std::vector<QuoteTab> m_tabs;
    // The children's settings read from the layout file, by view type, until the child of that
    // type is made (then they are its own); written back while no child of the type exists.
    std::map<uint16_t, SettingsNode> m_childSettings;
};
