// The page frame: the client area of every main frame. It holds the catalogue of pages and page
// groups read from the system and user page catalogues ("pages.xml"), knows where each page's
// layout file lies, and switches and answers the current page by name or command id. The views
// of a page are not made yet: a shown page is an empty area in the splitter colours.
#pragma once

#include "app/account/user_page_source.h"
#include "platform/winui/wnd.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

class CBaseView;

// What the page frame asks of the frame that owns it.
class CPageOwner {
public:
    virtual ~CPageOwner() = default;
    virtual bool IsMainScreen() const = 0;
    virtual int GetScreenIndex() const = 0;
};

class CPageFrame : public CWnd, public CUserPageSource {
public:
    struct Page {
        std::string Name, ShortcutKey;  // code page 936
        int Cmd = 0;
        std::string FilePath;
        bool IsSys = false;
        bool KeyChangeSymbol = true;
        bool modified = false;
        bool fullView = false;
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

    static constexpr int kFirstUserCmd = 5501;
    static constexpr int kCustomGroupCmd = 5409;

    CPageFrame();
    ~CPageFrame() override;

    // Colours of the cells' background, borders and selected border, and the space between cells.
    void SetBkColor(COLORREF color) { m_bkColor = color; }
    void SetBorderColor(COLORREF color) { m_borderColor = color; }
    void SetSelectedBorderColor(COLORREF color) { m_selectedBorderColor = color; }
    void SetSpace(int space) { m_space = space; }
    COLORREF GetBkColor() const { return m_bkColor; }

    void SetOwnerFrame(CPageOwner* owner) { m_owner = owner; }
    // A visible child over the rectangle; loads the catalogues.
    BOOL Create(CWnd* parent, const RECT& rect, UINT id);

    // ---- catalogue (system file, the built-in entries, then the user file) ----
    bool LoadAllPages();
    bool LoadCatalogue(const std::string& path);
    bool LoadGroupMembers(const GroupPtr& group, const std::string& path);
    PagePtr FindPageByName(const std::string& name) const;
    PagePtr FindPageByCmd(int cmd) const;
    GroupPtr FindGroupByName(const std::string& name) const;
    GroupPtr FindGroupByCmd(int cmd) const;
    GroupPtr FindGroupOfPage(const std::string& page_name) const;
    std::string GetPageFilePath(const Page& page) const;
    std::string GetGroupFilePath(const PageGroup& group) const;
    const std::list<PagePtr>& GetPages() const { return m_pages; }

    // ---- showing and queries ----
    BOOL ShowFirstPage();
    BOOL ShowPage(const std::string& name);
    BOOL ShowPageByCmd(int cmd);
    std::string GetCurrentPageName() const;
    int GetCurrentPageCmd() const;
    int GetPageCmd(const std::string& name) const;
    bool IsSysPage(const std::string& name) const;
    bool GetCurrentPageKeyChangeSymbol() const;
    GroupPtr GetCurrentGroup() const { return m_currentGroup; }
    // The views of the current page (none while pages hold no views).
    void GetViews(std::list<CWnd*>& views) const;
    void GetUserPageNames(std::vector<CString>& names) const override;

    // ---- editing ----
    void SetEditMode(bool on) { m_editMode = on; }
    bool GetEditMode() const { return m_editMode; }
    void SetFullView(CWnd* view, bool on);
    void CreateCustomPage() {}
    void SaveAllPages() {}
    // Takes the splitter colours again and redraws.
    void UpdateSkin(COLORREF background, COLORREF border);

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;

private:
    bool ShowPageInternal(const std::string& name);
    bool ShowGroup(const GroupPtr& group);

    CPageOwner* m_owner = nullptr;
    int m_nextUserCmd = kFirstUserCmd;
    std::list<PagePtr> m_pages;
    PagePtr m_currentPage;
    std::list<GroupPtr> m_groups;
    GroupPtr m_currentGroup;
    bool m_editMode = false;
    COLORREF m_bkColor = 0, m_borderColor = 0, m_selectedBorderColor = 0;
    int m_space = 1;
};
