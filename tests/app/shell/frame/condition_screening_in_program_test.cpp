// 条件选股 in the running program, as scripts/run starts it (the loopback server lists market
// 2's Shanghai stocks too): the menu 选股 offers it, it opens over 沪深分类, a quote condition
// added through 添加条件 runs over every section of 沪深分类, and what passes fills 临时选股, the
// page the frame then shows. The dialog and the page are saved as pictures (into
// $QEN_SCREENSHOT_DIR when set), to be looked at.
#include "app/account/download_quote_dlg.h"
#include "app/alerts/dialogs/study_sel_symbol_dlg.h"
#include "app/formulas/dialogs/add_sel_study_dlg.h"
#include "app/pages/controls/muti_tree_ctrl.h"
#include "app/pages/page_frame.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"
#include "platform/winui/stdctrls.h"
#include "platform/winui/treectrl.h"
#include "tests/app/shell/frame/online_frame_world.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <cstdlib>
#include <set>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

class ConditionScreeningInProgram : public online_frame_world {
protected:
    // The server as scripts/run starts it: market 2 lists its stocks.
    void adjust_server(quote_server::server_options& options) override { options.data.market2_stocks = true; }

    static std::string Shot(const char* name, const std::string& fallback)
    {
        const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
        return dir ? std::string(dir) + "/" + name : fallback;
    }
    static void Press(CWnd* dialog, int id)
    {
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(dialog->GetDlgItem(id)->GetSafeHwnd()));
    }
    static HTREEITEM TreeItem(CTreeCtrl& tree, HTREEITEM parent, const std::wstring& text)
    {
        for (HTREEITEM i = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i))
            if (tree.GetItemText(i).GetString() == text) return i;
        return nullptr;
    }
    // The text of the command's item in the frame menu's pop-up of that title; empty when none.
    static std::wstring MenuItem(CMainFrame* main, const std::wstring& popup, UINT id)
    {
        const HMENU menu = main->GetFrameMenu();
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            wchar_t title[64] = {};
            ::GetMenuString(menu, static_cast<UINT>(i), title, 64, MF_BYPOSITION);
            if (popup != title) continue;
            wchar_t text[64] = {};
            ::GetMenuString(::GetSubMenu(menu, i), id, text, 64, MF_BYCOMMAND);
            return text;
        }
        return {};
    }
};

TEST_F(ConditionScreeningInProgram, AQuoteConditionOverShanghaiShenzhenFillsTheTemporaryList)
{
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(MenuItem(main, L"选股", 1102), L"条件选股");

    std::vector<symbol_info> range;
    std::vector<std::string> seen;
    bool ran = false;
    OnModalLoop([&](CWnd* dialog) {
        if (auto* add = dynamic_cast<CAddSelStucyDlg*>(dialog)) {
            seen.push_back("add");
            // 现价 above 10.
            CTreeCtrl& fields = add->GetTree();
            const HTREEITEM price = TreeItem(fields, TreeItem(fields, nullptr, L"即时行情"), L"现价(元)");
            if (!price) {
                ADD_FAILURE() << "no price field";
                Press(add, IDCANCEL);
                return;
            }
            fields.SelectItem(price);
            add->GetDlgItem(CAddSelStucyDlg::kOperator)->SendMessage(CB_SETCURSEL, 0, 0);
            add->GetDlgItem(CAddSelStucyDlg::kValue)->SetWindowText(L"10");
            Press(add, IDOK);
            return;
        }
        if (dynamic_cast<CDownloadQuoteDlg*>(dialog)) {
            seen.push_back("quotes");
            const HWND window = dialog->GetSafeHwnd();
            // A dialog that ends itself is hidden at once and destroyed only once its modal loop is back,
            // which is after this hook returns.
            const bool ended = PumpUntil([window] { return !::IsWindowVisible(window); }, 60000);
            EXPECT_TRUE(ended) << "the quote download closes itself once every batch is answered";
            if (!ended) dialog->SendMessage(WM_CLOSE);
            return;
        }
        auto* screening = dynamic_cast<CStudySelSymbolDlg*>(dialog);
        if (!screening) {
            seen.push_back("other");
            dialog->SendMessage(WM_CLOSE);
            return;
        }
        seen.push_back("screening");
        CMutiTreeCtrl& ranges = screening->GetTree();
        const HTREEITEM root = TreeItem(ranges, nullptr, L"沪深分类");
        if (!root) {
            ADD_FAILURE() << "no 沪深分类: market 2 is missing";
            Press(screening, IDCANCEL);
            return;
        }
        ranges.SelectItem(root);
        ranges.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
        range = screening->GetRange();
        Press(screening, CStudySelSymbolDlg::kAddCondition);
        if (screening->GetConditions().size() != 1u) {
            ADD_FAILURE() << "no condition added";
            Press(screening, IDCANCEL);
            return;
        }
        Press(screening, CStudySelSymbolDlg::kRun);
        ran = PumpUntil([screening] { return !screening->IsRunning(); }, 120000);
        Pump(300);
        EXPECT_TRUE(SaveScreenshot(screening, Shot("74-condition-screening.png", tree / "condition-screening.png")));
        Press(screening, IDCANCEL);
    });
    main->SendMessage(WM_COMMAND, 1102, 0);
    OnModalLoop({});
    EXPECT_EQ(seen, (std::vector<std::string>{"screening", "add", "quotes"}));
    ASSERT_TRUE(ran);

    // Every section of 沪深分类 counted, market 2's stocks among them.
    EXPECT_NE(std::find(range.begin(), range.end(), symbol_info{2, "600000"}), range.end());
    EXPECT_NE(std::find(range.begin(), range.end(), symbol_info{1, "000002"}), range.end());
    EXPECT_EQ(std::set<symbol_info>(range.begin(), range.end()).size(), range.size()) << "each symbol once";

    // What passed: the symbols of the range whose price, as the program holds it, is above 10.
    std::vector<symbol_info> expected;
    for (const symbol_info& s : range) {
        qen::rs::recordset rs;
        double price = 0;
        if (QuoApi::GetMemoryRecordsetByItemno(rs, s, {103}) < 100 && rs.get_reccount() > 0)
            rs.get_field(0, rs.get_fieldinfo_pos(103)).get(price);
        if (price > 10) expected.push_back(s);
    }
    const block_info temporary{XStr::UTF82GBK("临时选股"), XStr::UTF82GBK("临时选股")};
    std::vector<symbol_info> members;
    BlockApi::GetMemberList(temporary, members);
    EXPECT_EQ(members, expected);
    ASSERT_FALSE(members.empty()) << "a condition that selects nothing shows nothing";
    EXPECT_LT(members.size(), range.size()) << "nor one that selects everything";

    // The frame shows the list on its page.
    ASSERT_TRUE(PumpUntil([&] { return main->GetPageFrame()->GetCurrentPageCmd() == 4409; }, 10000));
    const int list = GetBlockCmdId(temporary);
    std::vector<symbol_info> shown;
    boost::serialization::singleton<CSymbolManager>::get_mutable_instance().GetSymbolList(list, shown);
    EXPECT_EQ(shown, members);
    Pump(500);
    EXPECT_TRUE(SaveScreenshot(main, Shot("74-temporary-list.png", tree / "temporary-list.png")));
}

}  // namespace
