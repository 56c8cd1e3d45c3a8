// The page frame: the client area of every main frame, a splitter window whose cells hold views.
// It owns the catalogue of pages and page groups (the system and user "pages.xml"), loads a
// page's cell grid from its layout file the first time the page is shown and keeps the views of
// every loaded page alive, hidden, while other pages are shown; switches pages and groups by name
// or command id with a tab strip for the group's pages; shows one view alone (full view); offers
// the layout edit mode with its cell menu; and creates, saves, exports, imports and deletes the
// user's pages.
#pragma once

#include "app/account/user_page_source.h"
#include "app/pages/page_owner.h"
#include "controls/layout/splitter_wnd.h"
#include "controls/widgets/ui_tab_wnd.h"
#include "platform/winui/menu.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class CBaseView;

class CPageFrame : public CSSplitterWnd, public CUserPageSource {
    DECLARE_DYNAMIC(CPageFrame)

public:
    struct Page {
        std::string Name, ShortcutKey;  // code page 936
        int Cmd = 0;
        std::string FilePath;  // a plain file name in the pages directory, code page 936
        bool IsSys = false;
        bool KeyChangeSymbol = true;
        bool modified = false;
        // The page's cell grid; null until the page is first shown.
        std::unique_ptr<CSSplitter> root;
        bool fullView = false;
        CView* fullViewView = nullptr;
        // The grid is what a failed read of the layout file left: it is shown but never written
        // over the file.
        bool loadFailed = false;
    };
    struct PageGroup {
        struct Member {
            std::string Name, Page;
        };
        std::string Name, ShortcutKey;
        int Cmd = 0;
        std::string FilePath;
        bool system = true;
        int current = 0;
        std::vector<Member> members;
    };
    using PagePtr = std::shared_ptr<Page>;
    using GroupPtr = std::shared_ptr<PageGroup>;
    using LayoutNode = boost::property_tree::ptree;

    static constexpr int kFirstUserCmd = 5501;
    static constexpr int kCustomGroupCmd = 5409;
    static constexpr UINT kTabStripId = 101;
    static constexpr int kTabBandHeight = 22;
    // A refused close of a page's tab answers this, which keeps the tab.
    static constexpr LRESULT kKeepTab = 100;

    CPageFrame();
    ~CPageFrame() override;

    void SetOwnerFrame(CPageOwner* owner) { m_owner = owner; }
    CPageOwner* GetOwnerFrame() const { return m_owner; }
    // The owner as the window views post to.
    CWnd* GetOwnerWindow() const;
    bool Create(CWnd* parent, CRect& rect, CCreateContext* context, DWORD style) override;
    // A visible child over the rectangle.
    BOOL Create(CWnd* parent, const RECT& rect, UINT id);

    // ---- catalogue (system file, the built-in entries, then the user file) ----
    bool LoadAllPages();
    // `damaged`, when given, is set when the file did not parse (it was then set aside).
    bool LoadCatalogue(const std::string& path, bool* damaged = nullptr);
    // The user's own pages found again from their layout files in the user pages folder, for a
    // user catalogue that was damaged; the catalogue is saved with them.
    void FindUserPagesAgain();
    bool LoadGroupMembers(const GroupPtr& group, const std::string& path);
    bool SaveCatalogue();
    PagePtr FindPageByName(const std::string& name) const;
    PagePtr FindPageByCmd(int cmd) const;
    GroupPtr FindGroupByName(const std::string& name) const;
    GroupPtr FindGroupByCmd(int cmd) const;
    GroupPtr FindGroupOfPage(const std::string& page_name) const;
    // The layout file on disk (UTF-8 path); empty when the page has none on this screen.
    std::string GetPageFilePath(const Page& page) const;
    std::string GetGroupFilePath(const PageGroup& group) const;
    const std::list<PagePtr>& GetPages() const { return m_pages; }
    const std::list<GroupPtr>& GetGroups() const { return m_groups; }

    // ---- layout files ----
    bool LoadPageLayout(Page& page, const std::string& path);
    bool LoadSplitter(const LayoutNode& node, CSSplitter* splitter);
    // `path` empty: the page's own layout path.
    bool SavePageLayout(Page& page, const std::string& path = std::string());
    bool SaveSplitter(LayoutNode& node, CSSplitter* splitter);
    // PAGE / SPLITTER of the table written to the path ("<path>.tmp" first); false for no path.
    bool WriteLayout(CSSplitter* root, const std::string& target);

    // ---- showing and queries ----
    BOOL ShowFirstPage();
    BOOL ShowPage(const std::string& name);
    BOOL ShowPageByCmd(int cmd);
    std::string GetCurrentPageName() const;
    int GetCurrentPageCmd() const;
    PagePtr GetCurrentPage() const { return m_currentPage; }
    int GetPageCmd(const std::string& name) const;
    bool IsSysPage(const std::string& name) const;
    bool GetCurrentPageKeyChangeSymbol() const;
    void ToggleKeyChangeSymbol();
    GroupPtr GetCurrentGroup() const { return m_currentGroup; }
    // The views of the current page, in cell order (none without a current page).
    void GetViews(std::list<CWnd*>& views) const;
    void GetUserPageNames(std::vector<CString>& names) const override;
    CUiTabWnd& GetTabStrip() { return m_tabs; }
    CMenu& GetCellMenu() { return m_cellMenu; }

    // ---- full view and edit mode ----
    void SetFullView(CWnd* view, bool on);
    void SetEditMode(bool on) { m_editMode = on; }
    bool GetEditMode() const { return m_editMode; }

    // ---- page commands ----
    bool CreateCustomPage();
    bool SaveCurrentPage();
    bool SaveCurrentPageAs();
    bool SaveAllPages();
    bool ExportPage();
    bool ImportPage();
    bool DeletePage(const std::string& name);
    CString GetNextPageName(const std::string& name) const;

    // ---- layout editing: the cell menu's commands on the active cell, each saved at once ----
    void OnInsertRowAbove();
    void OnInsertRowBelow();
    void OnInsertColumnLeft();
    void OnInsertColumnRight();
    void OnSplitCell();
    void OnDeleteRow();
    void OnDeleteColumn();
    void OnRemoveCell();
    void OnSetCellProperties();
    void SetCellViewType(uint16_t type);
    // The cell commands (3721 to 3730, 3801 to 4000); false for any other id.
    bool RunCellCommand(UINT id);

    // ---- the splitter window's operations ----
    void DestroyView(CView* view) override;
    void RecalcLayout() override;
    // The library's layout parameters; the root table is neither made nor cleared here.
    void Init() override;
    CRect GetSplitterRect() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Palette colours again for the cells and the tab strip, then a redraw.
    virtual void UpdateSkin();

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    // ---- showing ----
    bool ShowPageInternal(const std::string& name);
    bool ShowGroup(const GroupPtr& group);
    // Without a group (the tab strip goes), then laid out.
    bool ShowAlone(const std::string& name);
    bool ShowGroupLaidOut(const GroupPtr& group);
    void HideShownViews(CWnd* keep = nullptr);
    void ShowShownViews(CWnd* keep = nullptr);
    void ChooseActiveView();
    void RebuildTabs();
    // The tab of the current page selected, silently.
    void SelectCurrentTab();
    void ApplyTabColours();
    // Empties every cell of the table without giving its views back (they live in another).
    static void DetachViews(CSSplitter* table);
    void ReleasePages();

    // ---- commands ----
    struct NameQuestion {
        const wchar_t* caption;
        const wchar_t* prompt;
        std::string preset;        // the text the box starts with, and again after a refusal
        bool tellExisting = true;  // a name in use is refused with a message (else only asked again)
    };
    // Asks for a page name until it is valid and new; false when the user cancels.
    bool AskPageName(const NameQuestion& question, std::string& name);
    // A message box of the page frame (OK only).
    void Tell(const CString& text);
    // Drops the current page's grid (its views parked); the page reads its file when shown again.
    void DropCurrentGrid();
    bool NameExists(const std::string& name) const;
    void AddUserPage(const PagePtr& page);
    void ShowCellMenu(CPoint client);
    void BuildCellMenu();

    // ---- layout editing ----
    // False (after telling a system page so) when the current page may not be edited.
    bool MayEditPage();
    // A plain view for a new or emptied cell; null when the factory fails.
    CBaseView* NewCellView();
    // Fills the cells of the table in the rows and columns given with new cell views; false when one
    // could not be made (the cells filled so far keep theirs).
    bool FillCells(CSSplitter* table, int first_row, int last_row, int first_column, int last_column);
    // The one-cell table's view replaced by a plain one, which becomes active.
    bool ReplaceOnlyView(CSSplitter* table, CView* old_view);
    void InsertLine(bool row, bool after);
    void DeleteLine(bool row);
    // The root optimised and laid out, its bars drawn.
    bool TidyRoot();
    void SaveEditedPage();

    CPageOwner* m_owner = nullptr;
    int m_nextUserCmd = kFirstUserCmd;
    std::list<PagePtr> m_pages;
    PagePtr m_currentPage;
    std::list<GroupPtr> m_groups;
    GroupPtr m_currentGroup;
    bool m_editMode = false;
    CMenu m_cellMenu;
    std::unique_ptr<CSSplitter> m_fullSplitter;
    CUiTabWnd m_tabs;
    // While the window goes, the views removed from cells are destroyed, not parked.
    bool m_closing = false;
};

// The page name rule: no '/', '*' or '\'.
bool IsValidPageName(const std::string& name);
// A file name that stays inside its directory: not empty, no separator, not "." or "..".
bool IsPlainFileName(const std::string& name);
// The one place where a page's 8-bit (code page 936) file name becomes a path on disk, where
// names are UTF-8: the directory (already a disk path) joined with the converted name.
std::string PageDiskPath(const std::string& directory, const std::string& file_name);
