// The report container's drop-down tabs: the page lists they stand for and the menus they show.
#include "app/lists/reports/quote_tabbed_view.h"

#include "app/shell/block_menus.h"
#include "app/shell/cmd_ids.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"

#include <algorithm>

namespace {

// Command ids in this range stand for blocks; the test also rejects the 0 used for a missing
// block.
bool is_block_page(int page) { return page >= 10001 && page <= 15000; }

std::string gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

std::string& cloud_screening_category()
{
    static std::string name;
    return name;
}

// The page ids of the category's blocks (children too), within the block range.
std::vector<int> block_pages(const std::string& category)
{
    std::vector<block_info> blocks;
    BlockApi::GetBlockList(category, blocks, true);
    std::vector<int> pages;
    for (const block_info& block : blocks)
        if (const int page = GetBlockCmdId(block); is_block_page(page)) pages.push_back(page);
    return pages;
}

const char* const kUserLists[] = {"临时选股", "云选股", "云盯盘筛选"};

}  // namespace

// Takes the name as both category and block name and asks for that block's command id. The result
// can lie outside the block range when there is no such block, so a caller that shows it has to
// test it, as BuildMarketMenu does.
int CQuoteTabbedView::UserListPage(const char* utf8_name)
{
    const std::string text = gbk(utf8_name);
    return GetBlockCmdId(block_info(text, text));
}

// One name shared by all containers of the process. AddCategoryMenuTab reads it while adding its
// tab, so it must be set before the report is created to have an effect there.
void CQuoteTabbedView::SetCloudScreeningCategory(const std::string& category) { cloud_screening_category() = category; }

bool CQuoteTabbedView::AddMarketMenuTab(const CString& caption)
{
    // This list decides which pages light the market tab, not what its menu offers. In the market
    // report 1239 has no tab of its own and lights this one, while 1204 has one and FindTabOfPage
    // prefers it.
    std::vector<int> pages = {1215, 1216, 1239, 1204, 1238, 1205, 1209, 1210, 1208, 1207};
    // Entered even when the block is missing (as 0).
    for (const char* name : kUserLists) pages.push_back(UserListPage(name));
    AddTab(caption, QuoteTab::kMarketMenu, 0, std::move(pages));
    return true;
}

bool CQuoteTabbedView::AddSelfBlockMenuTab(const CString& caption)
{
    // The tab's own page stays 0; the block pages in its list are what lead FindTabOfPage to it.
    AddTab(caption, QuoteTab::kSelfBlockMenu, 0, block_pages(gbk("自选股")));
    return true;
}

bool CQuoteTabbedView::AddCustomBlockMenuTab(const CString& caption)
{
    AddTab(caption, QuoteTab::kCustomBlockMenu, 0, block_pages(gbk("自选板块")));
    return true;
}

bool CQuoteTabbedView::AddCategoryMenuTab(const CString& caption)
{
    // Category names are compared in GBK, so the UTF-8 literals are converted first; the last name
    // is plain ASCII and reads the same in both.
    std::vector<std::string> left_out = {gbk("自选股"), gbk("自选板块"), gbk("临时选股"), gbk("云选股"),
                                         gbk("云盯盘筛选"), gbk("置顶商品"), "BlockRankingTop"};
    if (!cloud_screening_category().empty()) left_out.push_back(cloud_screening_category());
    std::vector<std::string> categories;
    BlockApi::GetCategoryList(categories);
    std::vector<int> pages;
    for (const std::string& category : categories) {
        if (std::find(left_out.begin(), left_out.end(), category) != left_out.end()) continue;
        // The pages of the remaining categories are joined into one list, so a block of whichever
        // of them lights this single tab.
        const std::vector<int> of_category = block_pages(category);
        pages.insert(pages.end(), of_category.begin(), of_category.end());
    }
    AddTab(caption, QuoteTab::kCategoryMenu, 0, std::move(pages));
    return true;
}

// Reads the custom blocks again, as they can change after the tab was made. Without this a new
// block could be picked from the menu, but FindTabOfPage would not find its page in the tab's
// list.
void CQuoteTabbedView::RefreshCustomBlockTab()
{
    const auto tab = std::find_if(m_tabs.begin(), m_tabs.end(), [](const QuoteTab& t) { return t.kind == QuoteTab::kCustomBlockMenu; });
    if (tab != m_tabs.end()) tab->pages = block_pages(gbk("自选板块"));
}

// ---- menus ----

HMENU CQuoteTabbedView::BuildTabMenu(int index)
{
    // Returns null for a bad index and for a tab without a menu; otherwise the caller owns the
    // handle and must destroy it, as OnTabDropDown does.
    if (index < 0 || index >= static_cast<int>(m_tabs.size())) return nullptr;
    CMenu menu;
    menu.CreatePopupMenu();
    switch (m_tabs[static_cast<size_t>(index)].kind) {
        case QuoteTab::kMarketMenu: BuildMarketMenu(menu); break;
        case QuoteTab::kSelfBlockMenu: BuildSelfBlockMenu(menu); break;
        case QuoteTab::kCustomBlockMenu:
            // Comes before the menu is shown, so that the page chosen from it is already in the
            // tab's list when SelectPage looks for the tab.
            RefreshCustomBlockTab();
            BuildCustomBlockMenu(menu);
            break;
        case QuoteTab::kCategoryMenu: AppendBlockCategoriesMenu(&menu); break;
        default: menu.DestroyMenu(); return nullptr;
    }
    // Detached because the CMenu destructor would otherwise destroy the menu before the caller can
    // show it.
    return menu.Detach();
}

void CQuoteTabbedView::BuildMarketMenu(CMenu& menu) const
{
    static const struct {
        UINT page;
        const wchar_t* text;
    } markets[] = {{1215, L"上证A股"}, {1216, L"深证A股"},  {1239, L"北证A股"},    {1204, L"沪深A股"}, {1238, L"沪深京A股"},
                   {1205, L"沪深B股"}, {1209, L"中小板"},   {1210, L"创业板"},     {1208, L"科创板"},  {1206, L"ETF"},
                   {1207, L"风险提示"}, {1214, L"沪深指数"}, {1235, L"沪深可转债"}, {1240, L"公募REITs"}};
    for (const auto& m : markets) menu.AppendMenu(MF_STRING, m.page, m.text);
    for (const char* name : {"自选股", "临时选股", "云选股", "云盯盘筛选"}) {
        // A user list whose block does not exist is left out.
        if (const int page = UserListPage(name); is_block_page(page)) menu.AppendMenu(MF_STRING, static_cast<UINT>(page), XStr::ASC2UNC(gbk(name)));
    }
    // Looks the item up by command id; when the current page is not in this menu nothing is
    // checked.
    menu.CheckMenuItem(static_cast<UINT>(m_page), MF_BYCOMMAND | MF_CHECKED);
}

void CQuoteTabbedView::BuildSelfBlockMenu(CMenu& menu) const
{
    const std::string category = gbk("自选股");
    AppendCategoryBlockMenu(category, &menu);
    CheckCurrentBlockPage(menu, category);
}

void CQuoteTabbedView::BuildCustomBlockMenu(CMenu& menu) const
{
    const std::string category = gbk("自选板块");
    AppendCategoryBlockMenu(category, &menu);
    // Stands outside the block ids, so OnTabDropDown can tell it from a page and open the manager.
    menu.AppendMenu(MF_STRING, kBlockManagerCmd, L"自定义板块管理");
    CheckCurrentBlockPage(menu, category);
}

void CQuoteTabbedView::CheckCurrentBlockPage(CMenu& menu, const std::string& category) const
{
    // The range is tested first, so that only block ids are looked up as blocks. The category test
    // keeps the mark to the menu that the current block belongs to.
    if (is_block_page(m_page) && GetBlockByCmdId(m_page).category == category)
        menu.CheckMenuItem(static_cast<UINT>(m_page), MF_BYCOMMAND | MF_CHECKED);
}
