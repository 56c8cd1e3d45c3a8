/*
 * Drives the symbol picker with clicks and keys over a small set of markets and blocks, and
 * compares the chosen symbols with what the quote data gives for the same section, market or
 * block. Run builds a picker, passes the dialogs that open to the test's lambda and returns the
 * selection after the loop has ended; the lambda has to end the dialog itself. The typing and
 * message tests check a second way in, where a symbol arrives from outside, closes the picker and
 * is placed before the selected rows. TearDown resets the shared page lists, section ids and
 * product setting.
 */
#include "app/blocks/dialogs/select_symbol_dlg.h"
#include "app/blocks/key_wizard/key_wizzard_dlg.h"
#include "app/config/config.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/hot_key.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/xmessage.h"
#include "base/common/text_codec.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/testing.h"
#include "tests/app/shell/quote_world.h"

#include <boost/serialization/singleton.hpp>

#include <gtest/gtest.h>

namespace {

namespace ui = qen::winui::testing;

std::vector<std::string> Gbk(std::initializer_list<const char*> names)
{
    std::vector<std::string> out;
    for (const char* n : names)
        out.push_back(gbk(n));
    return out;
}

// Product 2 keeps only the three user lists. The others lose 置顶商品 and BlockRankingTop, and gain
// 申万二级行业 right after 申万行业, although the store holds no category of that name.
TEST(PickerCategories, RankingCategoriesNeverAndOnlyTheUserListsWithoutStocks)
{
    const auto all = Gbk({"自选股", "行业板块", "置顶商品", "申万行业", "自定义组合商品", "云盯盘筛选", "概念板块"});
    std::vector<std::string> store = all;
    store.push_back("BlockRankingTop");
    const struct {
        int product;
        std::vector<std::string> offered;
    } cases[] = {
        {0, Gbk({"自选股", "行业板块", "申万行业", "申万二级行业", "自定义组合商品", "云盯盘筛选", "概念板块"})},
        {3, Gbk({"自选股", "行业板块", "申万行业", "申万二级行业", "自定义组合商品", "云盯盘筛选", "概念板块"})},
        {2, Gbk({"自选股", "自定义组合商品", "云盯盘筛选"})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PickerCategories(store, c.product), c.offered) << "product " << c.product;
}

// Market 2 of the picker's world: its index, its A shares and its block indexes.
quote_fixture::market_spec MarketTwo()
{
    // Starts from a copy of the stock market and replaces what must differ; the two lists cleared
    // at the end would otherwise carry over entries of the copied market.
    quote_fixture::market_spec m = quote_fixture::stock_market();
    m.id = 0x02;
    m.short_name = "SH";
    m.secid_limit = "513,514,523";
    m.index_count_codes = {"000001"};
    // The high byte of a section id is the market, here 2, and the last value of each symbol below
    // refers to one of these ids.
    m.sections = {{0x0201, "SH index", "", "000001", 2, 100, 0},
                  {0x0202, "SH shares", "", "600000", 2, 0, 1},
                  {0x020B, "Block indexes", "", "880001", 2, 100, 0}};
    m.symbols = {quote_fixture::plain_symbol("000001", "SH Composite", 0x0201),
                 quote_fixture::plain_symbol("600000", "Pucen Bank", 0x0202),
                 quote_fixture::plain_symbol("600004", "Airport", 0x0202),
                 quote_fixture::plain_symbol("880001", "Bank index", 0x020B)};
    m.other_times.clear();
    m.ta_his_symbols.clear();
    return m;
}

// The picker over the fixture's markets (stocks, futures, overseas as market 16), market 2, an
// energy exchange (market 9) and a block file, driven by clicks while its modal loop runs.
class SymbolPicker : public QuoteWorld {
protected:
    quote_fixture::installation Installation() const override
    {
        quote_fixture::installation inst = quote_fixture::three_markets();
        inst.markets.push_back(MarketTwo());
        // Made from a copy of the futures market under the id 9.
        quote_fixture::market_spec energy = quote_fixture::futures_market();
        energy.id = 0x09;
        // Two symbols are enough to tell this exchange from the one it was copied from; the first
        // tab's test expects exactly these two.
        energy.symbols.resize(2);
        for (auto& section : energy.sections)
            section.id = static_cast<uint16_t>(0x0900 | (section.id & 0xFF));
        for (auto& symbol : energy.symbols)
            symbol.secid = static_cast<uint16_t>(0x0900 | (symbol.secid & 0xFF));
        inst.markets.push_back(energy);
        return inst;
    }
    void SetUp() override
    {
        ui::EnsureApplication();
        QuoteWorld::SetUp();
        BuildSectionCmdIds();
        // 申万行业 has a second level (BLK2), from which the level two tab is built, and 保险Ⅱ is empty
        // on purpose to show that it is listed all the same. 置顶商品 is there to be left out. 地产
        // occurs in two categories, so a test must choose the tab before the row.
        LoadBlocks(R"(<?xml version="1.0" encoding="utf-8"?>
<Config_V1>
  <CATEGORY N="自选股"><BLK N="自选股"><M S="1" C="000002"/><M S="1" C="399001"/><M S="5" C="CU2401"/></BLK></CATEGORY>
  <CATEGORY N="行业板块"><BLK N="银行"><M S="1" C="000001"/></BLK><BLK N="地产"><M S="1" C="000002"/></BLK></CATEGORY>
  <CATEGORY N="申万行业">
    <BLK N="金融"><BLK2 N="银行Ⅱ"><M S="1" C="000001"/></BLK2><BLK2 N="保险Ⅱ"/></BLK>
    <BLK N="地产"><BLK2 N="开发Ⅱ"><M S="1" C="000002"/></BLK2></BLK>
  </CATEGORY>
  <CATEGORY N="置顶商品"><BLK N="1214"><M S="1" C="000001"/></BLK></CATEGORY>
</Config_V1>
)");
    }
    void TearDown() override
    {
        // The hook goes first, because it may still refer to objects of the test that has ended.
        ui::ResetHooks();
        Product() = 0;
        // The lists the manager built for the pages go with the quote data.
        for (int page = 1201; page <= 1250; ++page)
            Symbols().ResetSymbolList(page);
        // The section pages are numbered from kFirstSectionCmdId upwards; their lists are emptied
        // before the ids themselves are reset, so the next test does not meet lists built from
        // this test's markets.
        for (int page = kFirstSectionCmdId; page < kFirstSectionCmdId + 64; ++page)
            Symbols().ResetSymbolList(page);
        SectionCmdIds().Reset(kFirstSectionCmdId);
        QuoteWorld::TearDown();
    }
    static CSymbolManager& Symbols() { return boost::serialization::singleton<CSymbolManager>::get_mutable_instance(); }

    // Returned by reference so that a test can set the product before it opens the picker;
    // TearDown sets it back to 0.
    static int32_t& Product()
    {
        return boost::serialization::singleton<CConfig>::get_mutable_instance().GetSysConfig().Product;
    }

    // Runs the picker; `drive` acts in its loop and ends it.
    std::vector<symbol_info> Run(bool multi, std::function<void(CWnd*)> drive, INT_PTR* result = nullptr)
    {
        CSelectSymbolDlg picker(nullptr);
        picker.SetCaption(L"添加下载品种");
        if (multi)
            picker.SetMultiSelect();
        ui::OnModalLoop([&](CWnd* dlg) {
            // The hook also runs for a key wizard opened over the picker. Only the picker has this
            // caption, and `drive` gets both, so a test that types has to tell them apart.
            if (dynamic_cast<CSelectSymbolDlg*>(dlg)) {
                CString caption;
                dlg->GetWindowText(caption);
                EXPECT_EQ(std::wstring(caption.GetString()), L"添加下载品种");
            }
            drive(dlg);
        });
        const INT_PTR answer = picker.DoModal();
        // The hook refers to locals of this call, so it is removed before they go out of scope.
        ui::OnModalLoop({});
        if (result)
            *result = answer;
        // Asked for after a cancel as well; the selection is then expected to be empty.
        std::vector<symbol_info> chosen;
        picker.GetSelectedSymbols(chosen);
        return chosen;
    }

    static CListCtrl* List(CWnd* dlg, int id) { return static_cast<CListCtrl*>(dlg->GetDlgItem(id)); }

    static std::vector<std::wstring> Rows(CWnd* dlg, int id)
    {
        std::vector<std::wstring> rows;
        CListCtrl* list = List(dlg, id);
        for (int i = 0; i < list->GetItemCount(); ++i)
            rows.push_back(list->GetItemText(i, 0).GetString());
        return rows;
    }

    static void ClickRow(CWnd* dlg, int id, int row)
    {
        CListCtrl* list = List(dlg, id);
        // Only a visible row can be clicked, so the list scrolls first and Pump lets the change
        // settle before the rectangle is read.
        list->EnsureVisible(row, FALSE);
        ui::Pump();
        CRect r;
        ASSERT_TRUE(list->GetItemRect(row, &r, LVIR_LABEL)) << "row " << row;
        // Four pixels inside the label and at half the height of the row, so the click hits the
        // item and not the space beside it.
        ui::Click(list, CPoint(r.left + 4, r.CenterPoint().y));
    }

    static void ClickRowNamed(CWnd* dlg, int id, const std::wstring& text)
    {
        // The whole text must match and the first match is taken. The index is looked up at each
        // call, since the rows change with the tab and the range.
        const auto rows = Rows(dlg, id);
        const auto at = std::find(rows.begin(), rows.end(), text);
        ASSERT_NE(at, rows.end()) << "no row";
        ClickRow(dlg, id, static_cast<int>(at - rows.begin()));
    }

    static std::vector<std::wstring> Tabs(CWnd* dlg)
    {
        auto* tabs = static_cast<CTabCtrl*>(dlg->GetDlgItem(CSelectSymbolDlg::kTabs));
        std::vector<std::wstring> texts;
        for (int i = 0; i < tabs->GetItemCount(); ++i) {
            wchar_t text[64] = {};
            // The control copies the text into the local buffer, which holds 63 characters and the
            // terminating zero.
            TCITEM item{TCIF_TEXT, 0, 0, text, 64, 0, 0};
            tabs->GetItem(i, &item);
            texts.push_back(text);
        }
        return texts;
    }

    static void ClickTab(CWnd* dlg, int index)
    {
        auto* tabs = static_cast<CTabCtrl*>(dlg->GetDlgItem(CSelectSymbolDlg::kTabs));
        CRect r;
        ASSERT_TRUE(tabs->GetItemRect(index, &r));
        // A real click makes the control send its own change notification, so none has to be sent
        // by hand.
        ui::Click(tabs, r.CenterPoint());
    }

    static void ClickButton(CWnd* dlg, int id)
    {
        CWnd* button = dlg->GetDlgItem(id);
        CRect r;
        button->GetClientRect(&r);
        ui::Click(button, r.CenterPoint());
    }

    static std::wstring CountLine(CWnd* dlg)
    {
        CString text;
        dlg->GetDlgItem(CSelectSymbolDlg::kCount)->GetWindowText(text);
        return text.GetString();
    }
};

TEST_F(SymbolPicker, ASectionsSymbolsAreChosenByClicksInListOrder)
{
    std::vector<std::wstring> shown;
    std::wstring count;
    const auto chosen = Run(true, [&](CWnd* dlg) {
        EXPECT_TRUE(dlg->GetDlgItem(CSelectSymbolDlg::kSelectAll)->IsWindowVisible());
        ClickRowNamed(dlg, CSelectSymbolDlg::kRanges, L"沪深A股");
        shown = Rows(dlg, CSelectSymbolDlg::kSymbols);
        // The rows are looked up by name, because their positions depend on the fixture's symbols.
        const auto wozhen = std::find(shown.begin(), shown.end(), L"Wozhen A") - shown.begin();
        const auto polan = std::find(shown.begin(), shown.end(), L"Polan Bank") - shown.begin();
        // Chosen last row first: the answer still follows the list.
        ClickRow(dlg, CSelectSymbolDlg::kSymbols, static_cast<int>(wozhen));
        // Ctrl is held for the second click only, so that it adds to the selection; it is released
        // before the click on OK.
        ui::KeyDown(VK_CONTROL);
        ClickRow(dlg, CSelectSymbolDlg::kSymbols, static_cast<int>(polan));
        ui::KeyUp(VK_CONTROL);
        count = CountLine(dlg);
        ClickButton(dlg, IDOK);
    });
    std::vector<symbol_info> section, shanghai;
    QuoApi::GetSectionSymbolInfoVector(section, 0x0102, 15);
    QuoApi::GetSectionSymbolInfoVector(shanghai, 0x0202, 15);
    // The range joins the A shares of market 1 and market 2, so its length is the sum of the two
    // sections.
    ASSERT_EQ(shown.size(), section.size() + shanghai.size());
    // Built in section order, while the clicks went the other way round; equality therefore proves
    // that the answer follows the list and not the clicks.
    std::vector<symbol_info> expected;
    for (const symbol_info& s : section)
        if (s.code == "000001" || s.code == "000002")
            expected.push_back(s);
    EXPECT_EQ(chosen, expected);
    EXPECT_EQ(count, L"共 " + std::to_wstring(shown.size()) + L" 只  已选择 2 只");
}

TEST_F(SymbolPicker, SelectAllTakesAWholeMarketAndCancelTakesNothing)
{
    std::wstring count;
    const auto all = Run(true, [&](CWnd* dlg) {
        ClickRowNamed(dlg, CSelectSymbolDlg::kRanges, L"上海商品");
        ClickButton(dlg, CSelectSymbolDlg::kSelectAll);
        count = CountLine(dlg);
        ClickButton(dlg, IDOK);
    });
    std::vector<symbol_info> market;
    QuoApi::GetMarketSymbolInfoVector(market, 5, 15);
    ASSERT_FALSE(market.empty());
    EXPECT_EQ(all, market);
    // With everything selected the total and the selected number are the same.
    EXPECT_EQ(count, L"共 " + std::to_wstring(market.size()) + L" 只  已选择 " + std::to_wstring(market.size()) + L" 只");

    INT_PTR answer = 0;
    // Same steps up to the last button: the rows are selected when cancel is pressed, so the empty
    // result comes from the cancel and not from an empty selection.
    const auto none = Run(true, [&](CWnd* dlg) {
        ClickRowNamed(dlg, CSelectSymbolDlg::kRanges, L"上海商品");
        ClickButton(dlg, CSelectSymbolDlg::kSelectAll);
        ClickButton(dlg, IDCANCEL);
    }, &answer);
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_TRUE(none.empty());
}

TEST_F(SymbolPicker, TheFirstTabListsTheMarketsListsThenTheFuturesAndEachRowItsSymbols)
{
    std::vector<std::wstring> rows, energy, shares, blocks;
    const auto chosen = Run(true, [&](CWnd* dlg) {
        rows = Rows(dlg, CSelectSymbolDlg::kRanges);
        ClickRowNamed(dlg, CSelectSymbolDlg::kRanges, L"能源中心");
        energy = Rows(dlg, CSelectSymbolDlg::kSymbols);
        ClickRowNamed(dlg, CSelectSymbolDlg::kRanges, L"板块指数");
        blocks = Rows(dlg, CSelectSymbolDlg::kSymbols);
        ClickRowNamed(dlg, CSelectSymbolDlg::kRanges, L"沪深A股");
        shares = Rows(dlg, CSelectSymbolDlg::kSymbols);
        ClickButton(dlg, IDCANCEL);
    });
    // The rows and their order are fixed texts. Exchanges appear whether or not the fixture has a
    // market for them, as the test without market 2 shows as well.
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"上证A股", L"上证B股", L"深证A股", L"深证B股", L"北证A股", L"沪深A股",
                                               L"沪深B股", L"沪深京A股", L"沪指", L"深指", L"中小板", L"创业", L"科创板",
                                               L"风险", L"ETF", L"沪深可转债", L"公募REITs", L"板块指数", L"QEN行业指数",
                                               L"申万行业指数", L"中金所期货", L"郑州商品", L"大连商品", L"上海商品",
                                               L"能源中心", L"广州商品", L"数字货币"}));
    EXPECT_EQ(energy, (std::vector<std::wstring>{L"Copper 2401", L"Copper 2402"})) << "market 9";
    // The only symbol of section 0x020B in MarketTwo.
    EXPECT_EQ(blocks, std::vector<std::wstring>{L"Bank index"}) << "the section of the block indexes";
    // The list of the A shares of both exchanges: the Shenzhen main board, then Shanghai's shares.
    std::vector<symbol_info> expected, shanghai;
    // The expected names come from the two sections directly, market 1 first; the list must have
    // this order and not one sorted by code or name.
    QuoApi::GetSectionSymbolInfoVector(expected, 0x0102, 15);
    QuoApi::GetSectionSymbolInfoVector(shanghai, 0x0202, 15);
    expected.insert(expected.end(), shanghai.begin(), shanghai.end());
    std::vector<std::wstring> names;
    for (const symbol_info& symbol : expected)
        names.push_back(qen::text::gbk_to_wide(QuoApi::GetSymbolName(symbol)));
    EXPECT_EQ(shares, names);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(SymbolPicker, TheLevelTwoIndustriesAreTheChildrenOfEachIndustryInTurnAndCancelGivesTheEmptySymbol)
{
    // The picker is built here instead of in Run, because GetFirstSelectedSymbol is asked of the
    // object after the loop.
    CSelectSymbolDlg picker(nullptr);
    std::vector<std::wstring> industries;
    ui::OnModalLoop([&](CWnd* dlg) {
        const auto tabs = Tabs(dlg);
        const auto level2 = std::find(tabs.begin(), tabs.end(), L"申万二级行业");
        ASSERT_NE(level2, tabs.end());
        ClickTab(dlg, static_cast<int>(level2 - tabs.begin()));
        industries = Rows(dlg, CSelectSymbolDlg::kRanges);
        ClickRowNamed(dlg, CSelectSymbolDlg::kRanges, L"开发Ⅱ");
        // A symbol is selected before the cancel, so the empty symbol at the end shows that the
        // cancel discards it.
        ClickRow(dlg, CSelectSymbolDlg::kSymbols, 0);
        ClickButton(dlg, IDCANCEL);
    });
    EXPECT_EQ(picker.DoModal(), IDCANCEL);
    ui::OnModalLoop({});
    // The children of 金融 (银行Ⅱ, 保险Ⅱ) come first and then the child of 地产, in file order and without
    // their parents.
    EXPECT_EQ(industries, (std::vector<std::wstring>{L"银行Ⅱ", L"保险Ⅱ", L"开发Ⅱ"}));
    const symbol_info none = picker.GetFirstSelectedSymbol();
    EXPECT_EQ(none.market, 0);
    EXPECT_EQ(none.code, "");
}

// Without market 2 and market 16 only the futures exchanges are offered.
class SymbolPickerWithoutMarketTwo : public SymbolPicker {
protected:
    // Replaces the inherited set instead of adding to it, so market 2, market 16 and the energy
    // exchange are absent while the block file and the helpers stay the same.
    quote_fixture::installation Installation() const override
    {
        quote_fixture::installation inst;
        inst.markets = {quote_fixture::stock_market(), quote_fixture::futures_market()};
        return inst;
    }
};

TEST_F(SymbolPickerWithoutMarketTwo, TheFirstTabHasOnlyTheFuturesExchanges)
{
    std::vector<std::wstring> rows;
    Run(false, [&](CWnd* dlg) {
        rows = Rows(dlg, CSelectSymbolDlg::kRanges);
        ClickButton(dlg, IDCANCEL);
    });
    // Six rows, though the installation has a single futures market: the stock ranges go away, the
    // exchanges remain.
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"中金所期货", L"郑州商品", L"大连商品", L"上海商品", L"能源中心", L"广州商品"}));
}

TEST_F(SymbolPicker, WithoutMultiSelectSelectAllIsHiddenYetCtrlClickKeepsSeveral)
{
    const auto chosen = Run(false, [&](CWnd* dlg) {
        EXPECT_FALSE(dlg->GetDlgItem(CSelectSymbolDlg::kSelectAll)->IsWindowVisible());
        // This row lists section 0x0101, with which the result is compared below.
        ClickRowNamed(dlg, CSelectSymbolDlg::kRanges, L"深指");
        ClickRow(dlg, CSelectSymbolDlg::kSymbols, 0);
        ui::KeyDown(VK_CONTROL);
        ClickRow(dlg, CSelectSymbolDlg::kSymbols, 1);
        ui::KeyUp(VK_CONTROL);
        ClickButton(dlg, IDOK);
    });
    std::vector<symbol_info> section;
    QuoApi::GetSectionSymbolInfoVector(section, 0x0101, 15);
    ASSERT_GE(section.size(), 2u);
    // Both rows come back although the picker was opened for one: the setting hides the button and
    // does not limit the selection.
    EXPECT_EQ(chosen, (std::vector<symbol_info>{section[0], section[1]}));
}

TEST_F(SymbolPicker, TypingACodeTakesTheWizardsSymbolFirstButNotWithCtrl)
{
    CHotKey& catalogue = boost::serialization::singleton<CHotKey>::get_mutable_instance();
    // With 600000 as the only entry, Enter in the wizard can pick nothing else.
    catalogue = CHotKey{};
    catalogue.AddSymbol(symbol_info{2, "600000"});
    catalogue.SortItems();
    // The wizard's input as each one opened; the first is cancelled, the second picks 600000.
    std::vector<std::wstring> typed;
    bool open_after_ctrl = false, open_after_cancel = false;
    const auto chosen = Run(false, [&](CWnd* dlg) {
        // The same lambda is entered again when the picker opens a wizard; this branch handles the
        // wizard and returns before the picker's steps.
        if (auto* wizard = dynamic_cast<CKeyWizzardDlg*>(dlg)) {
            ui::Pump();  // the first key, posted at opening
            CString input;
            wizard->GetDlgItem(CKeyWizzardDlg::kInput)->GetWindowText(input);
            typed.push_back(input.GetString());
            // `typed` has just grown, so size 1 means the first wizard, opened by A, which is
            // cancelled. The second one was opened by 6 and gets the remaining 00000.
            if (typed.size() == 1) {
                wizard->SendMessage(WM_COMMAND, IDCANCEL, 0);
                return;
            }
            for (wchar_t c : std::wstring(L"00000"))
                ui::KeyPress(c, std::wstring(1, c));
            ui::Pump();
            ui::KeyPress(VK_RETURN, L"\r");
            return;
        }
        ClickRowNamed(dlg, CSelectSymbolDlg::kRanges, L"深指");
        ClickRow(dlg, CSelectSymbolDlg::kSymbols, 0);
        ui::KeyDown(VK_CONTROL);
        ui::KeyPress('6', L"6");
        ui::KeyUp(VK_CONTROL);
        ui::Pump();
        // Read right after the Ctrl key press: no wizard may have opened so far and the picker
        // must still be there.
        open_after_ctrl = typed.empty() && dlg->GetSafeHwnd() && dlg->IsWindowVisible();
        // The key's text is a lower case a, while the wizard is expected to show A.
        ui::KeyPress('A', L"a");
        ui::Pump();
        open_after_cancel = dlg->GetSafeHwnd() && dlg->IsWindowVisible();
        ui::KeyPress('6', L"6");
        ui::Pump();
        // The wizard's symbol should have closed the picker by now. If it did not, this click ends
        // the loop, so that the test fails in its checks instead of hanging.
        if (dlg->GetSafeHwnd() && dlg->IsWindowVisible())
            ClickButton(dlg, IDCANCEL);
    });
    catalogue = CHotKey{};
    EXPECT_TRUE(open_after_ctrl) << "Ctrl with a digit opens nothing";
    EXPECT_TRUE(open_after_cancel) << "a cancelled wizard leaves the picker open";
    EXPECT_EQ(typed, (std::vector<std::wstring>{L"A", L"6"})) << "upper case";
    std::vector<symbol_info> section;
    QuoApi::GetSectionSymbolInfoVector(section, 0x0101, 15);
    ASSERT_FALSE(section.empty());
    // The typed symbol comes first, followed by the row that was selected before typing.
    EXPECT_EQ(chosen, (std::vector<symbol_info>{{2, "600000"}, section[0]}));
}

// A message that counts its deletion, to show that the picker releases each one exactly once.
class CountedMessage : public XMessage {
public:
    // The counter is held by reference and must outlive the message, which is why the test
    // declares it before anything is posted.
    CountedMessage(int code, int& deleted) : XMessage(code), m_deleted(deleted) {}

protected:
    // Protected, so outside code cannot delete the message directly; it goes through Release.
    ~CountedMessage() override { ++m_deleted; }

private:
    int& m_deleted;
};

TEST_F(SymbolPicker, ASymbolMessageIsAppendedAndClosesItWhileOtherMessagesAreOnlyReleased)
{
    int deleted = 0;
    const auto post = [&](CWnd* dlg, int code, std::shared_ptr<XMsgParamBase> param) {
        // The creator holds a reference of its own and gives it up after posting. The deletion
        // counted later therefore happens only when the receiver has released the message too.
        auto* msg = new CountedMessage(code, deleted);
        msg->AddParam(std::move(param));
        XMsgSender(dlg).Post(msg);
        msg->Release();
    };
    bool open_after_others = false;
    const auto chosen = Run(false, [&](CWnd* dlg) {
        ClickRowNamed(dlg, CSelectSymbolDlg::kRanges, L"深指");
        ClickRow(dlg, CSelectSymbolDlg::kSymbols, 0);
        // The first message has a symbol but the wrong code, the second the right code but a block
        // as parameter. Both are pumped while the picker is open, before the valid one is posted.
        post(dlg, 4, std::make_shared<XMsgParamSymbol>("Symbol", symbol_info{2, "600001"}));
        post(dlg, 3, std::make_shared<XMsgParamBlock>("Block", block_info{"a", "b"}));
        ui::Pump();
        open_after_others = dlg->GetSafeHwnd() && dlg->IsWindowVisible();
        post(dlg, 3, std::make_shared<XMsgParamSymbol>("Symbol", symbol_info{2, "600000"}));
        ui::Pump();
        if (dlg->GetSafeHwnd() && dlg->IsWindowVisible())
            ClickButton(dlg, IDCANCEL);
    });
    EXPECT_TRUE(open_after_others) << "another code, or another first parameter, is not a symbol";
    // One deletion for each of the three posted messages; a smaller number would mean that one was
    // kept.
    EXPECT_EQ(deleted, 3);
    std::vector<symbol_info> section;
    QuoApi::GetSectionSymbolInfoVector(section, 0x0101, 15);
    ASSERT_FALSE(section.empty());
    EXPECT_EQ(chosen, (std::vector<symbol_info>{{2, "600000"}, section[0]})) << "the message's symbol, then the row";
}

TEST_F(SymbolPicker, ABlockTabListsTheBlocksAndTheirMembers)
{
    std::vector<std::wstring> tabs, blocks, members;
    const auto chosen = Run(true, [&](CWnd* dlg) {
        tabs = Tabs(dlg);
        const auto industry = std::find(tabs.begin(), tabs.end(), L"行业板块");
        ASSERT_NE(industry, tabs.end());
        ClickTab(dlg, static_cast<int>(industry - tabs.begin()));
        blocks = Rows(dlg, CSelectSymbolDlg::kRanges);
        ClickRowNamed(dlg, CSelectSymbolDlg::kRanges, L"地产");
        members = Rows(dlg, CSelectSymbolDlg::kSymbols);
        ClickButton(dlg, CSelectSymbolDlg::kSelectAll);
        ClickButton(dlg, IDOK);
    });
    // 分类 is the fixed first tab and the others follow the block file. 申万二级行业 has no category there
    // and is derived from 申万行业.
    EXPECT_EQ(tabs, (std::vector<std::wstring>{L"分类", L"自选股", L"行业板块", L"申万行业", L"申万二级行业"}))
        << "no ranking category";
    EXPECT_EQ(blocks, (std::vector<std::wstring>{L"银行", L"地产"}));
    // 地产 of this category holds only 000002, whose name is Wozhen A.
    EXPECT_EQ(members, std::vector<std::wstring>{L"Wozhen A"});
    EXPECT_EQ(chosen, (std::vector<symbol_info>{{1, "000002"}}));
}

TEST_F(SymbolPicker, AProductWithoutStocksOffersOnlyTheUserLists)
{
    // Set before Run, since the picker works out its tabs when it opens.
    Product() = CSysConfig::kProductWithoutStocks;
    std::vector<std::wstring> tabs;
    Run(true, [&](CWnd* dlg) {
        tabs = Tabs(dlg);
        ClickButton(dlg, IDCANCEL);
    });
    // Of the user lists the block file contains only 自选股, so a single tab joins the fixed one.
    EXPECT_EQ(tabs, (std::vector<std::wstring>{L"分类", L"自选股"}));
}

}  // namespace
