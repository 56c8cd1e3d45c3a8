// The screening and the blocks of a trader's day.
//
// 条件选股 from the frame's "选股" menu: the range 沪深A股 is ticked and the selection formula
// 均线金叉 added as a day condition; "执行" first asks to download the day data, which the
// download window then fetches; "执行" again runs the screening with its progress and log, and
// its result becomes the list 临时选股, which the frame shows. Its members are the stocks whose
// bars (the server's history and today's price) see the short average cross the long one within
// the window, as computed here.
//
// The user block manager from the quote report's "自定▼" tab: a new block, three stocks added
// through the picker, the block renamed, then deleted; the user's block file follows each step
// on disk.
#include "app/alerts/dialogs/study_sel_symbol_dlg.h"
#include "app/account/download_dlg.h"
#include "app/account/download_quote_dlg.h"
#include "app/blocks/dialogs/add_new_block_dlg.h"
#include "app/blocks/dialogs/select_symbol_dlg.h"
#include "app/blocks/dialogs/self_select_symbol_dlg.h"
#include "app/formulas/dialogs/add_sel_study_dlg.h"
#include "app/lists/quote/nquote_list_view.h"
#include "app/lists/reports/quote_report_views.h"
#include "app/pages/controls/muti_tree_ctrl.h"
#include "base/common/xpath.h"
#include "dmc/BlockApi.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/menu.h"
#include "platform/winui/richedit.h"
#include "platform/winui/treectrl.h"
#include "tests/app/journeys/journey_world.h"
#include "tests/app/journeys/moving_average_cross.h"
#include "tests/app/journeys/user_blocks_file.h"
#include "tools/quote-server/market_data_generator.h"

#include <cmath>
#include <cwchar>
#include <map>
#include <optional>
#include <set>

using namespace qen::winui::testing;

namespace {

using journey::crosses_within;

// ---- the user's block file ----

using journey::blocks_on_disk;

// Drives the running program by mouse and keyboard and checks what it did against something other
// than its dialogs: bars computed here for the screening, the block file for the user's blocks.
// Each journey starts the program, sets a modal hook and opens its dialog from a menu. The hook
// does the work inside the dialog's own loop and is entered again for each dialog that the first
// one opens, so it tells them apart by type. What it sees goes into locals captured by reference,
// which are mostly checked after the dialogs have closed; the hooks are then cleared.
blocks_on_disk user_blocks_on_disk() { return journey::user_blocks_in(XPath::CombinePath(XPath::GetUserPath(), "SelfSymbol.xml")); }

class ScreeningBlocksJourney : public journey::journey_world {
protected:
    // The row must already be scrolled into view, since the click goes to the middle of its
    // rectangle and nothing here scrolls the list. The pump lets the list handle the click before
    // the caller reads its selection.
    static void click_list_row(CListCtrl* list, int row)
    {
        CRect rect;
        list->GetItemRect(row, &rect, LVIR_BOUNDS);
        Click(list, rect.CenterPoint());
        Pump(50);
    }

    // Compares the whole text of the first column and gives the first row that matches, or -1 when
    // there is none.
    static int list_row_named(CListCtrl* list, const std::wstring& text)
    {
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (list->GetItemText(row, 0).GetString() == text) return row;
        return -1;
    }

    // Matches the start of the item's text, so a label may carry more after the name. A null
    // parent stands for the root level; in a nested call, an outer name that is not found
    // therefore makes the inner search run over the roots.
    static HTREEITEM child_named(CTreeCtrl& tree, HTREEITEM parent, const std::wstring& prefix)
    {
        for (HTREEITEM i = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i))
            if (std::wstring(tree.GetItemText(i).GetString()).rfind(prefix, 0) == 0) return i;
        return nullptr;
    }

    // A click on the check box in front of a tree item.
    static void tick(CTreeCtrl& tree, HTREEITEM item)
    {
        // Both the item rectangle and the hit test work on what the tree shows, so an item
        // scrolled out of view has to be brought in first.
        tree.EnsureVisible(item);
        CRect text;
        ASSERT_TRUE(tree.GetItemRect(item, &text, TRUE));
        const int y = text.CenterPoint().y;
        // The check box stands left of the label, so the walk starts at the label's left edge and
        // goes one pixel left at a time until the tree itself reports the state icon. That way no
        // icon width or indent is assumed. The click toggles the box, so callers must know its
        // state beforehand.
        for (int x = text.left; x >= 0; --x) {
            UINT hit = 0;
            if (tree.HitTest(CPoint(x, y), &hit) == item && (hit & TVHT_ONITEMSTATEICON)) {
                Click(&tree, CPoint(x, y));
                Pump(50);
                return;
            }
        }
        ADD_FAILURE() << "no check box";
    }

    // The quote list of the page's report (分类报价, or the list of a block page).
    CNQuoteListView* quote_list() const
    {
        // Waits until the report has a child, then gives null if that child is not a quote list.
        // Callers that poll call this again on each try rather than keep the pointer.
        auto* report = wait_for_view<CQuoteTabbedView>([](CQuoteTabbedView* r) { return r->GetCurrentChild() != nullptr; });
        return report ? dynamic_cast<CNQuoteListView*>(report->GetCurrentChild()) : nullptr;
    }

    std::wstring list_cell(CNQuoteListView* list, int row, DWORD item) const
    {
        // A cell that cannot be read comes back as an empty text, which std::wcstod turns into 0;
        // the price wait below counts on that to treat it as not priced yet.
        VRSheetCell c;
        return list->GetCell(CNQuoteListView::kSheetId, row, 0, item, &c) ? c.text.GetString() : std::wstring();
    }

    // The codes the list shows, in its order.
    std::vector<std::string> listed_codes(CNQuoteListView* list) const
    {
        std::vector<std::string> codes;
        // Item 2 is the stock's code, narrowed here so that it compares directly with
        // symbol_info::code.
        for (int row = 0; row < list->GetSheet().GetItemCount(); ++row) codes.push_back(XStr::UNC2ASC(list_cell(list, row, 2)));
        return codes;
    }

    // A modal hook that cancels its dialog when a step of it failed, so that the journey ends.
    static std::function<void(CWnd*)> ending_on_failure(std::function<void(CWnd*)> hook)
    {
        return [hook](CWnd* dialog) {
            // The handle is taken before the hook runs, because the hook may close the dialog. An
            // ASSERT in the hook only returns from the hook and would leave the modal loop
            // waiting, so the dialog is ended here, but only while its window still exists.
            const HWND window = dialog->GetSafeHwnd();
            hook(dialog);
            if (::testing::Test::HasFatalFailure() && ::IsWindow(window)) static_cast<CDialog*>(dialog)->EndDialog(IDCANCEL);
        };
    }

    // Chooses the item of the frame menu's pop-up `menu_text` by its text.
    void choose_from_frame_menu(const std::wstring& menu_text, const std::wstring& item_text)
    {
        const HMENU menu = main->GetFrameMenu();
        int index = -1;
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            wchar_t text[64] = {};
            ::GetMenuString(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
            if (menu_text == text) index = i;
        }
        ASSERT_GE(index, 0) << "no menu";
        bool chosen = false;
        // The menu hook has to be in place before the title is pressed, as the menu is answered
        // while it is open.
        WhenMenuShows([&] { chosen = ChooseShownMenuItem(item_text); });
        press_title(main->GetTitleBar()->GetMenuItemRect(index));
        // The chosen command's dialog opens and runs within this pump. The caller relies on it: it
        // clears its modal hook as soon as this method returns.
        Pump(100);
        // The hook holds a reference to the local flag, so it must be gone before this method
        // returns.
        WhenMenuShows({});
        EXPECT_TRUE(chosen);
    }
};

// ---- 条件选股 ----

struct ScreeningSeen {
    // Filled by the hook while the dialogs are open and checked once they are gone, since their
    // controls can no longer be read then. The range is needed earlier too: the condition dialog
    // picks its window from it.
    std::vector<symbol_info> range;
    std::wstring count, condition, log, button;
    std::vector<std::wstring> questions;
    int short_days = 0, long_days = 0, window = 0;
    // Starts at -1, which no stock count can equal, so a progress bar that was never read fails
    // the checks.
    int progress = -1, progress_end = -1;
    bool downloaded = false;
};

TEST_F(ScreeningBlocksJourney, AConditionOverTheASharesFindsWhatTheServersBarsSayAndPublishesIt)
{
    ASSERT_TRUE(start());
    CNQuoteListView* list = quote_list();
    ASSERT_NE(list, nullptr);
    // Every row needs a price above zero before the prices are copied. The count is tested as
    // well, because an empty list would pass the loop without a single price.
    ASSERT_TRUE(PumpUntil([&] {
        for (int row = 0; row < list->GetSheet().GetItemCount(); ++row)
            if (std::wcstod(list_cell(list, row, 103).c_str(), nullptr) <= 0) return false;
        return list->GetSheet().GetItemCount() > 1;
    }, 60000)) << "沪深A股 with its prices";
    // Today's bar closes at the price the list shows.
    std::map<std::string, double> today;
    for (int row = 0; row < list->GetSheet().GetItemCount(); ++row)
        today[XStr::UNC2ASC(list_cell(list, row, 2))] = std::wcstod(list_cell(list, row, 103).c_str(), nullptr);

    // A stock's day closes as the server makes them, today's being the price the list shows.
    const auto closes_of = [&](const symbol_info& symbol) {
        // The history comes first and today's price last, so the series is in day order. A code
        // that the list did not show gets no bar for today and ends with the history.
        std::vector<double> closes;
        for (const quote_server::bar_values& bar : quote_server::day_walk(server_setup.data, symbol)) closes.push_back(bar.close);
        const auto price = today.find(symbol.code);
        if (price != today.end()) closes.push_back(price->second);
        return closes;
    };

    ScreeningSeen seen;
    // The order of the branches does not follow the order of events: the screening dialog at the
    // bottom comes first, and its button presses bring up the others while its own branch is still
    // running. Any dialog not expected is cancelled so that it cannot hold up the journey.
    OnModalLoop(ending_on_failure([&](CWnd* dialog) {
        if (auto* add = dynamic_cast<CAddSelStucyDlg*>(dialog)) {
            CTreeCtrl& tree = add->GetTree();
            HTREEITEM group = child_named(tree, child_named(tree, nullptr, L"选股指标"), L"技术指标");
            tree.Expand(group, TVE_EXPAND);
            HTREEITEM cross = child_named(tree, group, L"均线金叉");
            ASSERT_NE(cross, nullptr);
            tree.SelectItem(cross);
            Pump(50);
            // The lengths of the two averages are read from the dialog's grid, so the expected
            // result uses the same parameters as the screening. A cell without a number makes
            // std::stoi throw.
            seen.short_days = std::stoi(add->GetGrid().GetItemText(1, 3).GetString());
            seen.long_days = std::stoi(add->GetGrid().GetItemText(2, 3).GetString());
            // The shortest window the dialog offers in which some stocks pass and some do not.
            seen.window = 10;
            // A window that all or none of the stocks pass would not show whether the condition
            // was applied. If window 1 gives 0 of 5 and window 2 gives 2 of 5, window 2 is taken.
            // Stocks without an answer count on neither side, and 10 stays when no window splits
            // them.
            for (int window = 1; window <= 10; ++window) {
                size_t pass = 0, known = 0;
                for (const symbol_info& s : seen.range)
                    if (const auto says = crosses_within(closes_of(s), seen.short_days, seen.long_days, window)) {
                        ++known;
                        pass += *says ? 1 : 0;
                    }
                if (pass > 0 && pass < known) {
                    seen.window = window;
                    break;
                }
            }
            // The entries of the box count from zero, so a window of 3 is entry 2.
            static_cast<CComboBox*>(add->GetDlgItem(CAddSelStucyDlg::kMatch))->SetCurSel(seen.window - 1);
            shot("screening-condition.png", add);
            press_button(add, IDOK);
            return;
        }
        if (dynamic_cast<CDownloadQuoteDlg*>(dialog)) return;  // it closes itself once answered
        auto* screening = dynamic_cast<CStudySelSymbolDlg*>(dialog);
        if (!screening) {
            static_cast<CDialog*>(dialog)->EndDialog(IDCANCEL);
            return;
        }
        CMutiTreeCtrl& tree = screening->GetTree();
        // All ticks are cleared first: the click in tick() toggles, and anything ticked by default
        // would widen the range.
        press_button(screening, CStudySelSymbolDlg::kUntickAll);
        HTREEITEM shares = child_named(tree, child_named(tree, nullptr, L"沪深分类"), L"沪深A股");
        ASSERT_NE(shares, nullptr);
        tick(tree, shares);
        seen.count = window_text(screening->GetDlgItem(CStudySelSymbolDlg::kCount));
        // This must be read before the condition is added, because the condition dialog opens
        // inside that press and tries its windows over these stocks.
        seen.range = screening->GetRange();
        // The bars as the server sends them, not adjusted for dividends.
        if (screening->IsDlgButtonChecked(CStudySelSymbolDlg::kBackward) == BST_CHECKED)
            press_button(screening, CStudySelSymbolDlg::kBackward);
        press_button(screening, CStudySelSymbolDlg::kAddCondition);
        auto* conditions = static_cast<CListBox*>(screening->GetDlgItem(CStudySelSymbolDlg::kConditions));
        ASSERT_EQ(conditions->GetCount(), 1);
        CString row;
        conditions->GetText(0, row);
        seen.condition = row.GetString();

        // The first run asks for the day data; the download window fetches them.
        press_button(screening, CStudySelSymbolDlg::kRun);
        for (const MessageBoxCall& box : boxes) seen.questions.push_back(box.text);
        // The download window stays open after the press has returned, so it is taken as the
        // active window. The cast gives null if another kind of window is in front, and the
        // assertion then ends the journey.
        auto* download = dynamic_cast<CDownloadDlg*>(CWnd::FromHandle(::GetActiveWindow()));
        ASSERT_NE(download, nullptr) << "the download window";
        auto* types = static_cast<CTreeCtrl*>(download->GetDlgItem(CDownloadDlg::kTypeTree));
        tick(*types, child_named(*types, types->GetRootItem(), L"日线数据"));
        if (download->IsDlgButtonChecked(CDownloadDlg::kAllShares) != BST_CHECKED)
            press_button(download, CDownloadDlg::kAllShares);
        press_button(download, CDownloadDlg::kStartStop);
        // The outcome is stored rather than asserted, so that the window is closed and the second
        // run made even when the download takes too long.
        seen.downloaded = PumpUntil([&] { return !download->IsDownloading(); }, 120000);
        press_button(download, IDCANCEL);

        press_button(screening, CStudySelSymbolDlg::kRun);
        PumpUntil([&] { return !screening->IsRunning(); }, 120000);
        // The button, the progress bar and the log are read before Cancel, while their windows
        // still exist. The button's caption has to be back to the one that starts a run.
        seen.button = window_text(screening->GetDlgItem(CStudySelSymbolDlg::kRun));
        auto* progress = static_cast<CProgressCtrl*>(screening->GetDlgItem(CStudySelSymbolDlg::kProgress));
        seen.progress = progress->GetPos();
        int lower = 0;
        progress->GetRange(lower, seen.progress_end);
        seen.log = window_text(screening->GetDlgItem(CStudySelSymbolDlg::kLog));
        shot("screening.png", screening);
        press_button(screening, IDCANCEL);
    }));
    // Set before the menu is opened, because the download question comes up inside the dialog's
    // loop; OK is the answer that leads to the download window.
    box_answer = IDOK;
    choose_from_frame_menu(L"选股", L"条件选股");
    OnModalLoop({});

    ASSERT_FALSE(seen.range.empty());
    EXPECT_EQ(seen.count, std::to_wstring(seen.range.size()) + L" 支");
    EXPECT_EQ(seen.range.size(), today.size()) << "the stocks of 沪深A股";
    EXPECT_EQ(seen.condition.rfind(L"[指标] 均线金叉 ", 0), 0u) << XStr::GBK2UTF8(XStr::UNC2ASC(seen.condition));
    ASSERT_FALSE(seen.questions.empty());
    EXPECT_EQ(seen.questions[0], L"本地数据可能不全，需要先下载数据。是否下载？");
    EXPECT_TRUE(seen.downloaded) << "the day data came";
    EXPECT_EQ(seen.button, L"执行") << "the run ended";
    EXPECT_EQ(seen.progress, static_cast<int>(seen.range.size()));
    EXPECT_EQ(seen.progress_end, static_cast<int>(seen.range.size()));

    // The result: 临时选股 holds what the condition says, in the range's order.
    std::vector<std::string> expected;
    // Stocks for which crosses_within gives no answer are left out of both sides of the
    // comparison. With A yes, B no answer, C no and D yes, the expected list is A, D; members A,
    // B, D are reduced to A, D as well and match.
    std::set<std::string> unsure;
    for (const symbol_info& s : seen.range) {
        const auto says = crosses_within(closes_of(s), seen.short_days, seen.long_days, seen.window);
        if (!says) unsure.insert(s.code);
        else if (*says) expected.push_back(s.code);
    }
    std::vector<symbol_info> members;
    BlockApi::GetMemberList(block_info(XStr::UTF82GBK("临时选股"), XStr::UTF82GBK("临时选股")), members);
    std::vector<std::string> found;
    for (const symbol_info& m : members)
        if (!unsure.count(m.code)) found.push_back(m.code);
    EXPECT_EQ(found, expected) << "window " << seen.window;
    // The log counts all members, including those set aside as unsure, so the number comes from
    // the full list and not from the reduced one.
    const std::wstring closing = L"选股结束, 共选择出" + std::to_wstring(members.size()) + L"只股票。";
    EXPECT_EQ(seen.log.rfind(L"开始选股, 待选股票" + std::to_wstring(seen.range.size()) + L"只......", 0), 0u);
    EXPECT_NE(seen.log.find(closing), std::wstring::npos) << XStr::GBK2UTF8(XStr::UNC2ASC(seen.log));

    // The frame shows the list.
    CNQuoteListView* shown = nullptr;
    std::vector<std::string> codes;
    for (const symbol_info& m : members) codes.push_back(m.code);
    // The view is looked up anew on each try, as the page may show another one once the list is
    // published. The order of the codes has to match too, not just the set.
    EXPECT_TRUE(PumpUntil([&] { return (shown = quote_list()) && listed_codes(shown) == codes; }, 30000))
        << "the list 临时选股 on the screen";
    shot("screening-result.png");
}

// ---- the user's blocks ----

TEST_F(ScreeningBlocksJourney, ABlockMadeFilledRenamedAndDeletedIsOnDiskAfterEachStep)
{
    ASSERT_TRUE(start());
    auto* report = wait_for_view<CQuoteReportView>([](CQuoteReportView* r) { return r->GetCurrentChild() != nullptr; });
    ASSERT_NE(report, nullptr);
    int tab = -1;
    // The tab is found by its kind rather than its caption or position.
    for (size_t i = 0; i < report->GetTabs().size(); ++i)
        if (report->GetTabs()[i].kind == QuoteTab::kCustomBlockMenu) tab = static_cast<int>(i);
    ASSERT_GE(tab, 0) << "the report's 自定▼ tab";
    CSTabbedPanel& strip = report->GetStrip();
    CRect client;
    strip.GetClientRect(&client);
    // The strip's right arrow scrolls the tab into view.
    CPoint on_tab(-1, -1);
    // Each round tests the middle line of the strip pixel by pixel and, if the tab is not there,
    // clicks near the right edge to scroll. The point taken lies 4 pixels inside the tab, clear of
    // its border. An x of -1 means not found, and 20 rounds bound the search.
    for (int click = 0; click < 20 && on_tab.x < 0; ++click) {
        for (int x = client.left; x < client.right && on_tab.x < 0; ++x)
            if (strip.HitTestItem(CPoint(x, client.CenterPoint().y)) == tab) on_tab = CPoint(x + 4, client.CenterPoint().y);
        if (on_tab.x < 0) Click(&strip, CPoint(client.right - 2, client.CenterPoint().y));
    }
    ASSERT_GE(on_tab.x, 0);

    // The two names typed, and as the block file holds them (UTF-8).
    const std::vector<std::wstring> names = {L"短线观察", L"中线观察"};
    const std::string first = "短线观察", second = "中线观察";
    size_t named = 0;
    std::vector<std::wstring> picked;  // the names of the stocks chosen in the picker
    blocks_on_disk made, filled, renamed, deleted;
    std::wstring count_after_add;
    std::vector<std::wstring> members_after_add;
    OnModalLoop(ending_on_failure([&](CWnd* dialog) {
        if (auto* name = dynamic_cast<CAddNewBlockDlg*>(dialog)) {
            // The field emptied, clicked and typed into.
            CWnd* field = name->GetDlgItem(CAddNewBlockDlg::kName);
            field->SetWindowText(L"");
            click_middle(field);
            EXPECT_TRUE(has_focus(field));
            // The same dialog asks for the new block's name and later for the changed one, so the
            // counter picks the name: the first opening types names[0], the second names[1]. A
            // third would make at() throw.
            type_keys(names.at(named++));
            shot(named == 1 ? "block-new.png" : "block-rename.png", name);
            press_button(name, IDOK);
            return;
        }
        if (auto* picker = dynamic_cast<CSelectSymbolDlg*>(dialog)) {
            auto* ranges = static_cast<CListCtrl*>(picker->GetDlgItem(CSelectSymbolDlg::kRanges));
            auto* symbols = static_cast<CListCtrl*>(picker->GetDlgItem(CSelectSymbolDlg::kSymbols));
            // The A shares of both exchanges, the picker's list 沪深A股.
            for (int row = 0; row < ranges->GetItemCount() && symbols->GetItemCount() < 3; ++row)
                if (ranges->GetItemText(row, 0) == L"沪深A股") click_list_row(ranges, row);
            // Checked before the control key goes down, so that a failure here does not leave the
            // key held.
            ASSERT_GE(symbols->GetItemCount(), 3);
            click_list_row(symbols, 0);
            // The first click selects row 0 alone; the clicks with the control key held add rows 1
            // and 2 to it. The key is released before any other control is clicked.
            KeyDown(VK_CONTROL);
            click_list_row(symbols, 1);
            click_list_row(symbols, 2);
            KeyUp(VK_CONTROL);
            for (int row = 0; row < 3; ++row) picked.push_back(symbols->GetItemText(row, 0).GetString());
            EXPECT_NE(window_text(picker->GetDlgItem(CSelectSymbolDlg::kCount)).find(L"已选择 3 只"), std::wstring::npos);
            press_button(picker, IDOK);
            return;
        }
        auto* manager = dynamic_cast<CSelfSelectSymbolDlg*>(dialog);
        if (!manager) {
            static_cast<CDialog*>(dialog)->EndDialog(IDCANCEL);
            return;
        }
        auto* blocks = static_cast<CListCtrl*>(manager->GetDlgItem(CSelfSelectSymbolDlg::kBlocks));
        auto* members = static_cast<CListCtrl*>(manager->GetDlgItem(CSelfSelectSymbolDlg::kMembers));

        press_button(manager, CSelfSelectSymbolDlg::kNewBlock);
        // The press returns after the name dialog has closed, but the file may follow later. A
        // file that cannot be parsed at that moment reads as no blocks, so the wait simply tries
        // again.
        PumpUntil([&] { return user_blocks_on_disk().count(first) != 0; }, 10000);
        made = user_blocks_on_disk();

        press_button(manager, CSelfSelectSymbolDlg::kAdd);
        // Indexing the temporary map gives an empty list when the block is missing, so the wait
        // goes on instead of failing.
        PumpUntil([&] { return user_blocks_on_disk()[first].size() == 3; }, 10000);
        filled = user_blocks_on_disk();
        count_after_add = window_text(manager->GetDlgItem(CSelfSelectSymbolDlg::kCount));
        for (int row = 0; row < members->GetItemCount(); ++row) members_after_add.push_back(members->GetItemText(row, 0).GetString());
        shot("block-manager.png", manager);

        press_button(manager, CSelfSelectSymbolDlg::kRenameBlock);
        // Both halves are needed: the new name must be there and the old one gone, so a file that
        // holds both names does not end the wait.
        PumpUntil([&] { return user_blocks_on_disk().count(second) != 0 && user_blocks_on_disk().count(first) == 0; }, 10000);
        renamed = user_blocks_on_disk();
        EXPECT_NE(list_row_named(blocks, names[1]), -1) << "the list shows the new name";

        press_button(manager, CSelfSelectSymbolDlg::kDeleteBlock);
        PumpUntil([&] { return user_blocks_on_disk().count(second) == 0; }, 10000);
        deleted = user_blocks_on_disk();
        EXPECT_EQ(blocks->GetItemCount(), 0);
        press_button(manager, IDOK);
    }));
    // Set before the click on the tab, which opens the menu; the manager then runs within the pump
    // after it, as in the screening journey.
    WhenMenuShows([] { ChooseShownMenuItem(L"自定义板块管理"); });
    Click(&strip, on_tab);
    Pump(100);
    WhenMenuShows({});
    OnModalLoop({});

    ASSERT_EQ(named, 2u) << "asked for a name twice";
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_EQ(members_after_add, picked) << "the manager lists the three stocks";
    EXPECT_EQ(count_after_add.rfind(L"共3只", 0), 0u);
    // The picker and the manager show names while the file keeps codes, so the members are turned
    // into names before they are compared with the rows chosen.
    const auto names_of = [](const std::vector<symbol_info>& symbols) {
        std::vector<std::wstring> out;
        for (const symbol_info& s : symbols) out.push_back(XStr::ASC2UNC(QuoApi::GetSymbolName(s)).GetString());
        return out;
    };
    EXPECT_EQ(made, (blocks_on_disk{{first, {}}})) << "a new block, empty";
    ASSERT_EQ(filled.count(first), 1u);
    EXPECT_EQ(names_of(filled[first]), picked) << "the three stocks, in the order chosen";
    EXPECT_EQ(renamed, (blocks_on_disk{{second, filled[first]}})) << "the block under its new name, with its members";
    EXPECT_TRUE(deleted.empty()) << "deleted";
}

}  // namespace
