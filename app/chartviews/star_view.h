// CStarView (view type 30): a scatter chart of a symbol list, one dot per symbol at the latest
// values of an X and a Y item, red where the symbol's change ratio is above 0. The hot-spot
// scatter view around it loads it with a list and two items; the values come as one server
// answer for the whole list (event 1108). A dragged rectangle zooms; the context menu cancels
// the zoom or saves the dots on show as the members of a user block.
#pragma once

#include "app/pages/base_view.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class XStarData;
class XWStar;
struct dm_evt_item_memory_recovery;

class CStarView : public CBaseView {
    DECLARE_DYNCREATE(CStarView)

public:
    // The context menu's commands.
    enum MenuCommand { kCancelZoom = 1, kSaveAsBlock = 2 };
    static constexpr unsigned short kChangeRatioItem = 202;

    CStarView();
    ~CStarView() override;

    uint16_t GetViewType() override { return 30; }
    void SubscribeEvents() override;
    void RecalcLayout() override;
    void DrawContent(CDC* dc) override;
    void RegisterViewSymbols() override;
    void Redraw() override;
    void OnMessage(XMessage* msg) override;
    void RequestData(bool force) override;
    // A login answer reaches this view only by its subscription: nothing to do.
    void OnLoginServerEvent(const EventPtr&) override {}
    void OnItemMemoryRecoveryEvent(const EventPtr& evt) override;
    int OnKeyEnter() override;

    // Asks the server for the items of the page's symbols; an empty page changes nothing.
    void LoadStar(int page, unsigned short x_item, unsigned short y_item, bool reset_zoom);
    // The answer: one point per wanted symbol, the newest answer's values winning.
    void OnItemMemory(const dm_evt_item_memory_recovery& answer);
    void RunMenuCommand(UINT command);
    // The dots on show into the chosen block (asking before its old members are dropped).
    void SaveAsBlock();
    // The left-button release that ends a drag, at a client point (also from the view around).
    void EndDrag(UINT flags, CPoint point);

    XWStar& GetPane() const { return *m_pane; }
    const XStarData& GetData() const { return *m_data; }
    bool HasData() const { return m_hasData; }
    unsigned short GetXItem() const { return m_xItem; }
    unsigned short GetYItem() const { return m_yItem; }
    // The items asked for by the last load.
    const std::vector<unsigned short>& GetRequestedItems() const { return m_requested; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    void ShowContextMenu(CPoint client);

    std::unique_ptr<XWStar> m_pane;
    std::unique_ptr<XStarData> m_data;
    bool m_hasData = false;
    unsigned short m_xItem = 103;
    unsigned short m_yItem = 202;
    std::set<symbol_info> m_wanted;
    // Where each symbol's point is in the data's points.
    std::map<symbol_info, size_t> m_pointOf;
    std::vector<unsigned short> m_requested;
};

void RegisterStarViews();
