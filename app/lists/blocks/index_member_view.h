// The frame shared by the block index list and the composite list: a tab strip over a quote list
// of index symbols, and beside (or below) it a member list under a title bar that names the
// picked index and its member count. Both lists come from the view factory; a list the factory
// cannot make stays absent and every step that would use it is skipped.
#pragma once

#include "app/lists/blocks/block_member_list_view.h"
#include "controls/bars/tabbed_panel.h"

class CIndexMemberView : public CBaseView {
public:
    static constexpr int kBarHeight = 22;
    static constexpr int kTitleFont = 18, kTitleIndent = 8;

    ~CIndexMemberView() override;

    CNQuoteListView* GetIndexList() const { return m_indexList; }
    CBlockMemberListView* GetMemberList() const { return m_memberList; }
    CSTabbedPanel& GetStrip() { return m_strip; }
    const CString& GetTitleText() const { return m_titleText; }
    int GetMemberCount() const { return m_memberCount; }
    const CRect& GetTitleRect() const { return m_rcTitle; }
    const CRect& GetIndexRect() const { return m_rcIndex; }
    const CRect& GetMemberRect() const { return m_rcMember; }

    void SetWorkMode(int mode) override;
    void Activate() override;
    void Deactivate() override;
    void Redraw() override;
    void DrawContent(CDC* dc) override;
    bool LoadSettings(const SettingsNode& node) override;
    bool SaveSettings(SettingsNode& node) override;
    // Commands and keys are the lists' business.
    int OnCommand(UINT) override { return 0; }
    int OnKeyDown(const MSG*) override { return 0; }
    int OnKeyUp(const MSG*) override { return 0; }
    // The frame's active view is the index list.
    void OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view) override;

protected:
    // Creates the strip (id `strip_id`, text margin 12 px, fixed buttons) with AddTabs' buttons,
    // then the index list (type 3) and the member list (type 24).
    int CreateParts(LPCREATESTRUCT cs, UINT strip_id);
    virtual void AddTabs() = 0;
    void OnDestroy() override;
    // Saves the base settings; the derived view adds its attributes before the lists' subtrees.
    void SaveListSettings(SettingsNode& node);
    // Each child "VIEW" of type 3 to the index list, of type 24 to the member list.
    void LoadListSettings(const SettingsNode& node);
    // True when the symbol is the row the index list has picked.
    bool IsPickedIndex(const symbol_info& symbol);
    // Shows the picked index's members: the title and count, then the member list gets the page
    // and a forced reload.
    void ShowMembers(const CString& title, int count, int page);
    void MoveIfVisible(CWnd* window, const CRect& rect);
    void PostCommandToIndexList(UINT page);

    CSTabbedPanel m_strip;
    CNQuoteListView* m_indexList = nullptr;
    CBlockMemberListView* m_memberList = nullptr;
    CRect m_rcIndex, m_rcMember, m_rcTitle;
    CString m_titleText;
    int m_memberCount = 0;
};
