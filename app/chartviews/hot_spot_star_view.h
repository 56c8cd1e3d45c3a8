// CHotSpotStarView (view type 31): the page view around the scatter view. It chooses what is
// scattered (a market list, a block or a user list, from the choosers of the left quick bar) and
// the two axis items (the presets of the right quick bar, or any two items of the hot-spot item
// catalogue), and refreshes the scatter every five seconds while active.
#pragma once

#include "app/config/itemno_config.h"
#include "app/pages/base_view.h"

#include <memory>
#include <vector>

class CMenu;
class CStarView;
class XWQuickBar;

class CHotSpotStarView : public CBaseView {
    DECLARE_DYNCREATE(CHotSpotStarView)

public:
    static constexpr int kDefaultPage = 1204;
    static constexpr UINT kRefreshTimer = 1;
    static constexpr UINT kRefreshMs = 5000;
    // The quick-bar commands.
    enum Chooser { kAxisChooser = 6, kMarketChooser = 7, kBlockChooser = 8, kUserChooser = 10 };
    static constexpr UINT kUserBlockManager = 1106;
    // The axis menus number their entries by catalogue position, each axis in a range of its own
    // beyond every page id and item number.
    static constexpr UINT kXAxisCommands = 100000;
    static constexpr UINT kYAxisCommands = 200000;

    CHotSpotStarView();
    ~CHotSpotStarView() override;

    void OnDraw(CDC* dc) override;
    uint16_t GetViewType() override { return 31; }
    void RecalcLayout() override;
    void Activate() override;
    void Deactivate() override;
    void Redraw() override;
    void OnMessage(XMessage* msg) override;
    void OnQuickBarCommand(unsigned long command) override;
    void ChangeScatterItems(unsigned short x_item, unsigned short y_item) override;

    // Shows the scatter of a page (creating the scatter view the first time).
    void SelectPage(int page);
    // One tick of the refresh: the same page and items, the zoom kept.
    void Refresh();
    // The two axis submenus ("设定X轴", "设定Y轴"); nothing without hot-spot items.
    void AppendAxisMenus(CMenu& menu) const;
    // The market lists, then "自选股" and "临时选股" when they are blocks; the page checked.
    void AppendMarketMenu(CMenu& menu) const;
    // A choice of the axis menu: the new pair goes to the scatter; false for anything else.
    bool ApplyAxisCommand(UINT command);
    // What an axis menu entry of that item is numbered (0 for an item outside the catalogue).
    UINT AxisCommandOf(bool x_axis, unsigned short item) const;

    int GetPage() const { return m_page; }
    unsigned short GetXItem() const { return m_axes.first; }
    unsigned short GetYItem() const { return m_axes.second; }
    CStarView* GetStar() const;
    XWQuickBar& GetLeftBar() const { return *m_leftBar; }
    XWQuickBar& GetRightBar() const { return *m_rightBar; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    void BuildRightBar();
    void PostStarToSelf(int group);
    UINT TrackAtCursor(CMenu& menu);
    void ChooseFromMenu(int chooser);
    int BarWidth(const XWQuickBar& bar) const;

    int m_page = kDefaultPage;
    std::vector<CBaseView*> m_children;
    CWnd* m_current = nullptr;
    std::unique_ptr<XWQuickBar> m_rightBar;
    std::unique_ptr<XWQuickBar> m_leftBar;
    std::vector<tagITEMCFG> m_items;
    std::pair<unsigned short, unsigned short> m_axes{103, 202};
    bool m_timerRunning = false;
};

void RegisterStarViews();
