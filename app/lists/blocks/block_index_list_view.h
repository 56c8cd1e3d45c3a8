// CBlockIndexListView (view type 23): block categories as tabs, the block index symbols of the
// chosen category in one list and the members of the picked block in the other, side by side
// (three fifths for the index list) or above each other.
#pragma once

#include "app/lists/blocks/index_member_view.h"

class CBlockIndexListView : public CIndexMemberView {
    DECLARE_DYNCREATE(CBlockIndexListView)

public:
    static constexpr UINT kStripId = 256;
    // The drop-down button of the Shenwan classifications and its two levels.
    static constexpr UINT kShenwanButton = 15, kShenwanLevel1 = 1236, kShenwanLevel2 = 1248;

    uint16_t GetViewType() override { return 23; }
    bool IsVertical() const { return m_vertical; }
    void SetVertical(bool vertical);
    const symbol_info& GetBlockIndexSymbol() const { return m_blockIndex; }

    void RecalcLayout() override;
    void ChangeSymbol(const symbol_info& symbol) override;
    bool LoadSettings(const SettingsNode& node) override;
    bool SaveSettings(SettingsNode& node) override;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void AddTabs() override;

private:
    void OnTabSelected(const tagTPNOTIFY& note);
    void OnShenwanDropDown(const tagTPPOPUPNOTIFY& note);

    bool m_vertical = false;
    symbol_info m_blockIndex;
};
