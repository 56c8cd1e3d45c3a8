// CComboSymbolListView (view type 47): the user's composite symbols. The left list shows the
// composites' index symbols, the right one the members of the picked composite under its name;
// a two-entry quick bar beside the tab asks the frame for the composite manager ("设置") and for
// a recomputation of the composites ("刷新").
#pragma once

#include "app/charts/pane_quick_bar.h"
#include "app/lists/blocks/index_member_view.h"

// The composite list's quick bar: captions in a font of the view's choosing.
class CComboQuickBar : public XWQuickBar {
public:
    using XWQuickBar::XWQuickBar;
    void SetFont(CFont* font) { m_font = font; }
    CFont* GetFont() const { return m_font; }
};

class CComboSymbolListView : public CIndexMemberView {
    DECLARE_DYNCREATE(CComboSymbolListView)

public:
    static constexpr UINT kStripId = 1281;
    static constexpr UINT kComboPage = 1237;
    static constexpr int kRefreshEntry = 1102, kSettingsEntry = 1101;
    // The frame's commands: the composite manager and the recomputation of the composites.
    static constexpr unsigned long kManageCommand = 1125, kRecalculateCommand = 1126;
    static constexpr int kBarFont = 16, kEntryPadding = 6;

    CComboSymbolListView();
    ~CComboSymbolListView() override;

    uint16_t GetViewType() override { return 47; }
    CComboQuickBar& GetQuickBar() { return m_quickBar; }
    const symbol_info& GetPickedSymbol() const { return m_picked; }

    void RecalcLayout() override;
    void DrawContent(CDC* dc) override;
    void Activate() override;
    void Redraw() override;
    void ChangeSymbol(const symbol_info& symbol) override;
    void OnQuickBarCommand(unsigned long command) override;
    void OnBlockChanged(const block_info& block) override;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void AddTabs() override;

private:
    void ApplyBarColors();
    int QuickBarWidth();

    CComboQuickBar m_quickBar;
    symbol_info m_picked;
};
