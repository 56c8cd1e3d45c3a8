// The composite list and set-up dialogs over the real block store, driven in their modal loops;
// the message boxes and the windows of the refresh sequence are answered by the test.
#include "app/account/download_dlg.h"
#include "app/account/download_quote_dlg.h"
#include "app/blocks/combo_dialogs/combo_manage_dlg.h"
#include "app/blocks/combo_dialogs/combo_refresh_run.h"
#include "app/blocks/combo_dialogs/combo_setup_dlg.h"
#include "app/blocks/combo_refresh_dlg.h"
#include "app/blocks/combo_task.h"
#include "app/blocks/dialogs/select_symbol_dlg.h"
#include "base/clock.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/testing.h"
#include "tests/app/blocks/combo_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

namespace ui = qen::winui::testing;
using combo_test::Combo;

std::wstring Text(CWnd* window)
{
    CString text;
    window->GetWindowText(text);
    return text.GetString();
}

// Store strings are GBK and window texts are wide, so expected values from the store pass through
// here before they are compared with what a dialog shows.
std::wstring Wide(const std::string& gbk_text) { return XStr::ASC2UNC(gbk_text).GetString(); }

// Fixture for tests that sit inside DoModal. SetUp hooks message boxes and modal loops; each modal
// window that opens goes to OnDialog, which runs the test's driveSetup or driveManage, or answers
// and closes the window itself. What happened is left in boxes and seen, which a test reads once
// DoModal has returned.
class ComboDialogs : public combo_test::ComboStoreWorld {
protected:
    void SetUp() override
    {
        ui::EnsureApplication();
        ComboStoreWorld::SetUp();
        // 000002 is in both blocks, so picking one block after the other offers the same symbol
        // twice.
        LoadBlocks(R"(<?xml version="1.0" encoding="utf-8"?>
<Config_V1>
  <CATEGORY N="行业板块"><BLK N="银行"><M S="1" C="000001"/><M S="1" C="000002"/></BLK><BLK N="地产"><M S="1" C="000002"/><M S="1" C="399001"/></BLK></CATEGORY>
</Config_V1>
)");
        // Boxes are told apart by their text. The download question gets downloadAnswer; every
        // other box, the plain refusals included, gets cancelAnswer. Each box goes into boxes with
        // its text and into seen as a bare "box", which places it among the windows.
        ui::AnswerMessageBoxes([this](const ui::MessageBoxCall& box) {
            boxes.push_back(box.text);
            seen.push_back(L"box");
            if (box.text.find(L"现在是否下载") != std::wstring::npos) {
                EXPECT_EQ(box.caption, L"下载日线数据");
                return downloadAnswer;
            }
            return cancelAnswer;
        });
        ui::OnModalLoop([this](CWnd* dialog) { OnDialog(dialog); });
    }
    void TearDown() override
    {
        // The hooks hold this fixture's address, so they go before it does. The calculation is
        // then stopped, with 30 seconds allowed, before the base takes down the store it works on.
        ui::ResetHooks();
        TheComboTask().Stop(std::chrono::seconds(30));
        ComboStoreWorld::TearDown();
    }

    // Every modal window lands here: the test's drivers for the two dialogs under test, the
    // refresh sequence's windows noted and closed.
    void OnDialog(CWnd* dialog)
    {
        // The casts decide which window has opened. The list dialog is the one kind not noted in
        // seen, so the expected sequences start with whatever it brings up.
        if (auto* setup = dynamic_cast<CComboSymbolSetupDlg*>(dialog)) {
            seen.push_back(L"setup");
            ASSERT_TRUE(driveSetup) << "an unexpected set-up dialog";
            driveSetup(setup);
        } else if (auto* manage = dynamic_cast<CComboSymbolManageDlg*>(dialog)) {
            driveManage(manage);
        } else if (auto* picker = dynamic_cast<CSelectSymbolDlg*>(dialog)) {
            seen.push_back(L"picker");
            EXPECT_EQ(Text(picker), L"选择股票");
            Pick(picker, blockToPick);
        } else if (dynamic_cast<CDownloadDlg*>(dialog)) {
            seen.push_back(L"download:" + Text(dialog));
            // Cancelled through its own command handler, unlike the quotes window below, which is
            // ended directly and skips its cancel handling.
            dialog->SendMessage(WM_COMMAND, IDCANCEL);
        } else if (dynamic_cast<CDownloadQuoteDlg*>(dialog)) {
            seen.push_back(L"quotes");
            static_cast<CDialog*>(dialog)->EndDialog(IDCANCEL);
        } else if (dynamic_cast<CComboSymbolRefreshDlg*>(dialog)) {
            seen.push_back(L"refresh");
            dialog->SendMessage(WM_COMMAND, IDOK);
        } else {
            // A window nobody expected leaves its title in seen, where an exact comparison trips
            // over it, and is closed so that the modal loop ends and the test does not hang.
            seen.push_back(L"other:" + Text(dialog));
            static_cast<CDialog*>(dialog)->EndDialog(IDCANCEL);
        }
    }

    // Picks every symbol of the block of the category "行业板块".
    static void Pick(CWnd* picker, const std::wstring& block)
    {
        // The tab is looked up by its title, so the place of the category among the tabs does not
        // matter.
        auto* tabs = static_cast<CTabCtrl*>(picker->GetDlgItem(CSelectSymbolDlg::kTabs));
        for (int i = 0; i < tabs->GetItemCount(); ++i) {
            wchar_t text[64] = {};
            TCITEM item{TCIF_TEXT, 0, 0, text, 64, 0, 0};
            tabs->GetItem(i, &item);
            if (std::wstring(text) != L"行业板块") continue;
            CRect r;
            tabs->GetItemRect(i, &r);
            // A mouse click makes the control notify the dialog of the new tab; setting the
            // selection by message would send no TCN_SELCHANGE and the dialog would keep its old
            // list.
            ui::Click(tabs, r.CenterPoint());
        }
        // Read after the click, because the rows wanted are the blocks of the category just
        // chosen.
        auto* ranges = static_cast<CListCtrl*>(picker->GetDlgItem(CSelectSymbolDlg::kRanges));
        for (int row = 0; row < ranges->GetItemCount(); ++row)
            if (std::wstring(ranges->GetItemText(row, 0).GetString()) == block)
                ranges->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Select-all works on the block selected above, so it has to follow the row selection and
        // come before OK.
        picker->SendMessage(WM_COMMAND, CSelectSymbolDlg::kSelectAll);
        picker->SendMessage(WM_COMMAND, IDOK);
    }

    static void Type(CWnd* dialog, int id, const std::wstring& text) { dialog->GetDlgItem(id)->SetWindowText(text.c_str()); }
    // SendMessage returns after the handler has run. A command that opens another modal dialog
    // therefore comes back once that dialog has been driven and closed, and the next statement can
    // rely on its result.
    static void Command(CWnd* dialog, int id) { dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // Presses OK; a dialog that stays open is taken down without its questions.
    static bool PressOk(CComboSymbolSetupDlg* setup)
    {
        // True means the dialog accepted its fields and ended; false means it refused them and had
        // to be closed here.
        Command(setup, IDOK);
        ui::Pump();
        // An ended dialog is hidden until its loop returns.
        if (!setup->IsWindowVisible()) return true;
        // EndDialog goes past the cancel handler, so no discard question is added to boxes and a
        // refusal leaves just its own message there.
        setup->EndDialog(IDCANCEL);
        return false;
    }

    // Runs the list dialog; `drive` acts in its loop, then it is closed with "退出".
    void RunManage(std::function<void(CComboSymbolManageDlg*)> drive)
    {
        // The closing command belongs to the driver, so everything the list dialog does on
        // leaving, such as saving and the refresh sequence, has happened by the time RunManage
        // returns.
        driveManage = [drive = std::move(drive)](CComboSymbolManageDlg* manage) {
            drive(manage);
            Command(manage, IDCANCEL);
        };
        CComboSymbolManageDlg manage(nullptr);
        manage.DoModal();
    }

    static void SelectRow(CComboSymbolManageDlg* manage, int row)
    {
        auto* list = static_cast<CListCtrl*>(manage->GetDlgItem(CComboSymbolManageDlg::kList));
        // The change of state notifies the dialog just as a click on the row would, which is how
        // the buttons that need a selection become enabled.
        list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }

    static std::vector<std::wstring> Row(CComboSymbolManageDlg* manage, int row)
    {
        auto* list = static_cast<CListCtrl*>(manage->GetDlgItem(CComboSymbolManageDlg::kList));
        std::vector<std::wstring> cells;
        // The columns are code, name, number of members, begin date and name of the weighting
        // method.
        for (int column = 0; column < 5; ++column) cells.push_back(list->GetItemText(row, column).GetString());
        return cells;
    }

    // Goes straight to the store, without a dialog. The composite starts on 2020-01-02 with method
    // 0 and two members, and its creation leaves a refresh pending.
    void MakeCombo(const char* name, const std::string& code)
    {
        ASSERT_TRUE(CreateCombo(gbk(name), code, qen::xdate(20200102u), 0));
        ASSERT_TRUE(SetComboMembers(gbk(name), {{1, "000001"}, {1, "000002"}}));
    }

    // boxes holds the message texts; seen holds the order of windows and boxes together. Tests
    // that loop over cases clear the one they compare before each case.
    std::vector<std::wstring> boxes, seen;
    int downloadAnswer = IDNO;
    int cancelAnswer = IDOK;
    // Read each time the picker opens, so a driver may change it between two presses of the add
    // button.
    std::wstring blockToPick = L"银行";
    std::function<void(CComboSymbolSetupDlg*)> driveSetup;
    std::function<void(CComboSymbolManageDlg*)> driveManage;
};

// An empty `box` marks a case that must be accepted; the others must show that one message and
// stay open. The lengths 20 and 21 stand on either side of the limit, which counts characters:
// twenty Chinese characters pass although they take 40 bytes in GBK.
TEST_F(ComboDialogs, TheSetUpRefusesBadCodesAndNamesAndTrimsBlanks)
{
    qen::manual_clock clock;
    // Declared after the clock, so it is destroyed first and the clock is uninstalled while it
    // still exists.
    qen::scoped_clock installed{clock};
    clock.set_local(2024, 2, 29, 10, 0, 0);
    const struct {
        std::wstring code, name, box;
        std::string acceptedCode;
    } cases[] = {
        {L"12345A", L"甲", L"品种代码只能为6位数字", ""},
        {L"60001", L"甲", L"品种代码只能为6位数字", ""},
        {L" 600001 ", L" 甲 ", L"", "600001"},
        {L"600001", L"  ", L"有效的品种名称可以是中文、英文、字母、数字及下划线", ""},
        {L"600001", std::wstring(20, L'名'), L"", "600001"},
        {L"600001", std::wstring(21, L'名'), L"品种名称长度不能超过20", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(XStr::UNC2ASC(c.code.c_str()) + "/" + std::to_string(c.name.size()));
        boxes.clear();
        bool accepted = false;
        driveSetup = [&](CComboSymbolSetupDlg* setup) {
            Type(setup, CComboSymbolSetupDlg::kCode, c.code);
            Type(setup, CComboSymbolSetupDlg::kName, c.name);
            accepted = PressOk(setup);
        };
        CComboSymbolSetupDlg setup(nullptr);
        // The empty date makes the dialog work out a begin date of its own, checked below against
        // the clock; method 1 has to come back unchanged.
        setup.SetValues("", "", qen::xdate(), 1);
        setup.DoModal();
        EXPECT_EQ(accepted, c.box.empty());
        EXPECT_EQ(boxes, c.box.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.box});
        if (!accepted) continue;
        std::string name, code;
        qen::xdate begin;
        int method = -1;
        // The values are read from the dialog object after its window has gone, as the callers of
        // DoModal do.
        setup.GetValues(name, code, begin, method);
        EXPECT_EQ(code, c.acceptedCode);
        // Just the third case has blanks around its name; the other accepted name must come back
        // as typed.
        EXPECT_EQ(Wide(name), c.name == L" 甲 " ? L"甲" : c.name);
        // No date given: one year back, the 29th of February becoming the 28th.
        EXPECT_EQ(begin.get_date(), 20230228u);
        EXPECT_EQ(method, 1);
    }
}

// The dialog opens with valid values. Untouched, it closes without a question; after an edit it
// asks, where Cancel keeps it open and OK discards the edit and closes it.
TEST_F(ComboDialogs, CancellingTheSetUpAsksOnlyAfterEdits)
{
    const struct {
        bool edit;
        int answer;
        bool asked, closed;
    } cases[] = {
        {false, IDOK, false, true},
        {true, IDCANCEL, true, false},
        {true, IDOK, true, true},
    };
    for (const auto& c : cases) {
        boxes.clear();
        cancelAnswer = c.answer;
        bool closed = false;
        driveSetup = [&](CComboSymbolSetupDlg* setup) {
            if (c.edit) Type(setup, CComboSymbolSetupDlg::kName, L"乙");
            Command(setup, IDCANCEL);
            ui::Pump();
            closed = !setup->IsWindowVisible();
            // When the answer kept the dialog open, it must still be ended here, or DoModal would
            // not return.
            if (!closed) setup->EndDialog(IDCANCEL);
        };
        CComboSymbolSetupDlg setup(nullptr);
        setup.SetValues(gbk("甲"), "600001", qen::xdate(20200102u), 0);
        setup.DoModal();
        EXPECT_EQ(closed, c.closed) << c.edit << c.answer;
        EXPECT_EQ(boxes, c.asked ? std::vector<std::wstring>{L"确定放弃修改并退出？"} : std::vector<std::wstring>{});
    }
}

TEST_F(ComboDialogs, PickedMembersComeOnceInPickedOrderAndSortByMarketThenCode)
{
    std::vector<symbol_info> beforeSort;
    // Starts as true, so the check below also fails if the driver never ran.
    bool clearAndSortEnabled = true;
    driveSetup = [&](CComboSymbolSetupDlg* setup) {
        // One enabled button is enough to make this true, so the expectation holds only if both
        // are disabled while the list is empty.
        clearAndSortEnabled = setup->GetDlgItem(CComboSymbolSetupDlg::kSort)->IsWindowEnabled() ||
                              setup->GetDlgItem(CComboSymbolSetupDlg::kClear)->IsWindowEnabled();
        blockToPick = L"银行";
        Command(setup, CComboSymbolSetupDlg::kAdd);
        // The picker opened by the first press has already closed by now, so the new block applies
        // to the second press alone.
        blockToPick = L"地产";  // 000002 again, and 399001
        Command(setup, CComboSymbolSetupDlg::kAdd);
        PressOk(setup);
    };
    CComboSymbolSetupDlg setup(nullptr);
    setup.SetValues(gbk("甲"), "600001", qen::xdate(20200102u), 0);
    setup.DoModal();
    EXPECT_FALSE(clearAndSortEnabled) << "no members yet";
    setup.GetMembers(beforeSort);
    // The first block gives 000001 and 000002. The second offers 000002 and 399001, of which the
    // first is already listed and keeps its place, so only 399001 is appended.
    const std::vector<symbol_info> picked{{1, "000001"}, {1, "000002"}, {1, "399001"}};
    EXPECT_EQ(beforeSort, picked);

    // Sorting: the market byte first, then the code.
    setup.SetMembers({{5, "CU2401"}, {1, "399001"}, {1, "000002"}, {1, "000001"}});
    // The same dialog object is opened a second time, now with four members set out of order.
    driveSetup = [&](CComboSymbolSetupDlg* dialog) {
        Command(dialog, CComboSymbolSetupDlg::kSort);
        auto* list = static_cast<CListCtrl*>(dialog->GetDlgItem(CComboSymbolSetupDlg::kMembers));
        // Row 3 is the last of the four: market 5 comes after the three symbols of market 1. The
        // list on screen is checked here, the stored members after the dialog has closed.
        EXPECT_EQ(std::wstring(list->GetItemText(3, 0).GetString()), L"CU2401");
        PressOk(dialog);
    };
    setup.DoModal();
    std::vector<symbol_info> sorted;
    setup.GetMembers(sorted);
    EXPECT_EQ(sorted, (std::vector<symbol_info>{{1, "000001"}, {1, "000002"}, {1, "399001"}, {5, "CU2401"}}));
}

// One press of the add button leads to three openings. The first two entries are well formed, so
// the set-up dialog accepts them; the name or the code is then found taken, a message appears and
// the dialog opens again.
TEST_F(ComboDialogs, AddingATakenNameOrCodeReopensTheSetUpWithTheUsersValues)
{
    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    // The new composite gets no date from the user, so it starts one year before this day, on
    // 2023-03-15, as the added row shows.
    clock.set_local(2024, 3, 15, 10, 0, 0);
    MakeCombo("甲组合", "000901");
    TheComboSymbols().SetRefreshPending(false);
    std::vector<std::pair<std::wstring, std::wstring>> shown;  // name and code at each opening
    const std::vector<std::pair<std::wstring, std::wstring>> typed{
        {L"甲组合", L"000902"}, {L"乙组合", L"000901"}, {L"乙组合", L"000903"}};
    size_t opening = 0;
    driveSetup = [&](CComboSymbolSetupDlg* setup) {
        // Recorded before anything is typed, so each entry is what the dialog was opened with.
        shown.emplace_back(Text(setup->GetDlgItem(CComboSymbolSetupDlg::kName)),
                           Text(setup->GetDlgItem(CComboSymbolSetupDlg::kCode)));
        // The index is checked before use, since a fourth opening would run past the three typed
        // entries.
        ASSERT_LT(opening, typed.size());
        Type(setup, CComboSymbolSetupDlg::kName, typed[opening].first);
        Type(setup, CComboSymbolSetupDlg::kCode, typed[opening].second);
        ++opening;
        PressOk(setup);
    };
    std::vector<std::wstring> addedRow;
    RunManage([&](CComboSymbolManageDlg* manage) {
        Command(manage, CComboSymbolManageDlg::kAdd);
        // Row 0 is the composite made above, and the new one is appended as row 1. It is read
        // inside the loop, while the list window still exists.
        addedRow = Row(manage, 1);
    });
    // The first opening is blank, the second shows the first entry and the third shows the second.
    // The third entry is accepted, so nothing opens after it.
    EXPECT_EQ(shown, (std::vector<std::pair<std::wstring, std::wstring>>{
                         {L"", L""}, {L"甲组合", L"000902"}, {L"乙组合", L"000901"}}));
    // The first two boxes are checked by position because closing after the addition can add the
    // download question behind them.
    EXPECT_EQ(boxes[0], L"组合商品[甲组合]已存在, 请改用另外的名字");
    EXPECT_EQ(boxes[1], L"代码[000901]已分配给了其它商品, 请修改");
    EXPECT_EQ(addedRow, (std::vector<std::wstring>{L"000903", L"乙组合", L"0", L"20230315", L"流通股本权重"}));
    EXPECT_TRUE(HasComboBlock(gbk("乙组合")));
    EXPECT_EQ(GetComboIndexCode(gbk("甲组合")), "000901") << "the taken composite untouched";
    // The change is announced to every frame as the composite category.
    ASSERT_FALSE(shell.broadcast.empty());
    EXPECT_EQ(shell.broadcast.front().name, ComboCategory());
}

// The cases build on one another in the same store. Keeping 000901 is no clash with itself, 000902
// belongs to the other composite and changes nothing, and 000905 is free and replaces 000901.
TEST_F(ComboDialogs, ModifyingReportsACodeTakenOnlyWhenItChanges)
{
    MakeCombo("甲组合", "000901");
    MakeCombo("乙组合", "000902");
    const struct {
        std::wstring code;
        bool taken;
    } cases[] = {{L"000901", false}, {L"000902", true}, {L"000905", false}};
    for (const auto& c : cases) {
        boxes.clear();
        int openings = 0;
        std::wstring nameShown;
        bool nameEnabled = true;
        driveSetup = [&](CComboSymbolSetupDlg* setup) {
            // A second opening follows a refusal. Ending it directly stops the cycle of message
            // and reopening without another question.
            if (openings++ > 0) {
                setup->EndDialog(IDCANCEL);  // reopened after the message: given up
                return;
            }
            nameShown = Text(setup->GetDlgItem(CComboSymbolSetupDlg::kName));
            nameEnabled = setup->GetDlgItem(CComboSymbolSetupDlg::kName)->IsWindowEnabled();
            Type(setup, CComboSymbolSetupDlg::kCode, c.code);
            PressOk(setup);
        };
        const std::string before = GetComboIndexCode(gbk("甲组合"));
        RunManage([&](CComboSymbolManageDlg* manage) {
            // The composite made first is in row 0; the modify button depends on a selected row.
            SelectRow(manage, 0);
            EXPECT_TRUE(manage->GetDlgItem(CComboSymbolManageDlg::kModify)->IsWindowEnabled());
            Command(manage, CComboSymbolManageDlg::kModify);
        });
        EXPECT_EQ(nameShown, L"甲组合");
        // The name identifies the composite in the store, so it is shown but cannot be edited
        // here.
        EXPECT_FALSE(nameEnabled);
        const std::vector<std::wstring> taken{L"代码[" + c.code + L"]已分配给了其它商品, 请修改"};
        // The message is counted instead of comparing the whole list, because closing after an
        // accepted change may add the download question.
        EXPECT_EQ(std::count(boxes.begin(), boxes.end(), taken.front()), c.taken ? 1 : 0) << XStr::UNC2ASC(c.code.c_str());
        EXPECT_EQ(GetComboIndexCode(gbk("甲组合")), c.taken ? before : XStr::UNC2ASC(c.code.c_str()));
    }
}

TEST_F(ComboDialogs, ClosingSavesAndRefreshesOnlyAfterAChange)
{
    MakeCombo("甲组合", "000901");
    const std::string file = UserFile("ComboSymbol.xml");
    // `what` also selects the action below. Saving depends on a change alone. The download
    // question needs a change, a pending refresh and a composite that is left; after "no" the
    // sequence goes on with the quotes. Deleting the last composite still writes the file but
    // leaves nothing to compute, so no window opens.
    const struct {
        const char* what;
        bool pending;
        int answer;
        std::vector<std::wstring> windows;
        bool saved;
    } cases[] = {
        {"unchanged", true, IDYES, {}, false},
        {"deleted, pending, yes", true, IDYES,
         {L"box", L"download:下载自定义组合商品成份股历史数据", L"quotes", L"refresh"}, true},
        {"deleted, pending, no", true, IDNO, {L"box", L"quotes", L"refresh"}, true},
        {"deleted, not pending", false, IDYES, {L"quotes", L"refresh"}, true},
        {"last deleted", true, IDYES, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool last = std::string(c.what) == "last deleted";
        if (!last) MakeCombo("乙组合", "000902");
        // With the old file gone, its presence after the run shows that this run saved it.
        std::filesystem::remove(file);
        seen.clear();
        downloadAnswer = c.answer;
        RunManage([&](CComboSymbolManageDlg* manage) {
            // Set while the list is open, after MakeCombo has raised the flag, so the value of the
            // case is the one that closing finds.
            TheComboSymbols().SetRefreshPending(c.pending);
            if (std::string(c.what) == "unchanged") return;
            // Normally the second composite, in row 1, is deleted and the first stays for the next
            // case. The last case makes no second one and deletes row 0.
            SelectRow(manage, last ? 0 : 1);
            Command(manage, CComboSymbolManageDlg::kDelete);
            if (last) {
                EXPECT_FALSE(manage->GetDlgItem(CComboSymbolManageDlg::kDelete)->IsWindowEnabled());
            }
        });
        EXPECT_EQ(seen, c.windows);
        EXPECT_EQ(std::filesystem::exists(file), c.saved);
        // The refresh window may have started a calculation; it is stopped before the next case
        // changes the store.
        TheComboTask().Stop(std::chrono::seconds(30));
        // This case deletes nothing, so its second composite is removed by hand. Otherwise the
        // next MakeCombo would find the name taken and fail.
        if (std::string(c.what) == "unchanged") ASSERT_TRUE(RemoveCombo(gbk("乙组合")));
    }
}

TEST_F(ComboDialogs, RefreshAllGoesStraightToTheQuotesWhenNothingIsPending)
{
    MakeCombo("甲组合", "000901");
    // Creating the composite raised the flag; lowering it keeps the download question out of the
    // sequence.
    TheComboSymbols().SetRefreshPending(false);
    RunManage([&](CComboSymbolManageDlg* manage) {
        Command(manage, CComboSymbolManageDlg::kRefreshAll);
        // Marks the moment the command has returned. Whatever stands before it came from the
        // button, and whatever came after it would be from closing the dialog.
        seen.push_back(L"closing");
    });
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"quotes", L"refresh", L"closing"})) << "closing computes nothing again";
    EXPECT_FALSE(std::filesystem::exists(UserFile("ComboSymbol.xml")));
}

}  // namespace

namespace {

// The refresh window's log: each line the calculation sends lands in order and ends with CR LF;
// what comes in goes into the log at the end of the redraw period, or as soon as the window is
// free once a large batch waits, and the log stops at exactly its 320,000 characters, however
// the lines fall on the inserts.
class RefreshLog : public ComboDialogs {
protected:
    void SetUp() override
    {
        ComboDialogs::SetUp();
        Open();
    }
    void TearDown() override
    {
        // The window is destroyed while the hooks and the store of the base fixture are still in
        // place.
        refresh.reset();
        ComboDialogs::TearDown();
    }
    void Open()
    {
        // Created without a modal loop, so OnDialog is not involved and messages move only when a
        // test sends or pumps them. Opening again replaces the window and gives an empty log.
        refresh = std::make_unique<CComboSymbolRefreshDlg>(nullptr);
        ASSERT_TRUE(refresh->Create(CComboSymbolRefreshDlg::kTemplate, nullptr));
        log = refresh->GetDlgItem(CComboSymbolRefreshDlg::kLog);
    }
    void Send(const std::string& text)
    {
        // The record can live on the stack because SendMessage returns only after the window has
        // handled it; posting the message would leave a dangling pointer.
        ComboTaskNotify record;
        record.text = text;
        refresh->SendMessage(ComboNotifyMessage(), CComboSymbolTask::kNotifyText, reinterpret_cast<LPARAM>(&record));
    }
    // The redraw period passes.
    void Redraw()
    {
        // Time has to move before the pump, since the window compares the period with this clock
        // and not with real time.
        clock.advance(std::chrono::milliseconds(100));
        ui::Pump();
    }

    // Built before SetUp opens the window, so the window runs on this clock from the start and no
    // time passes until Redraw advances it.
    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    std::unique_ptr<CComboSymbolRefreshDlg> refresh;
    CWnd* log = nullptr;
};

TEST_F(RefreshLog, LinesLandInOrderAtTheRedraw)
{
    Send(gbk("开始计算:甲组合"));
    // One notification with two lines: the break inside it is kept and one more is added at its
    // end.
    Send(gbk("正在计算 (20240102) 成分权重\r\n正在计算 (20240103) 指数数据"));
    EXPECT_EQ(Text(log), L"") << "the lines wait for the redraw";
    Redraw();
    Send(gbk("甲组合 完成(K线记录数:1)"));
    Redraw();
    const std::wstring lines = L"开始计算:甲组合\r\n正在计算 (20240102) 成分权重\r\n正在计算 (20240103) 指数数据\r\n"
                               L"甲组合 完成(K线记录数:1)\r\n";
    EXPECT_EQ(Text(log), lines);
    Redraw();
    EXPECT_EQ(Text(log), lines) << "nothing is put in twice";

    // A line for each of 3,000 days: they go in without waiting for the redraw.
    std::wstring days;
    // Each line has 10 characters and its break 2, so 36,000 characters wait in all. The numbers
    // just count up and need not be real dates.
    for (int i = 0; i < 3000; ++i) {
        const std::string line = "(" + std::to_string(20000101 + i) + ")";
        Send(line);
        days += Wide(line) + L"\r\n";
    }
    // The clock has not moved, so only the rule for large batches can have put these lines in.
    ui::Pump();
    EXPECT_EQ(Text(log), lines + days);
}

TEST_F(RefreshLog, TheLogStopsAtItsLimitWhereverTheLastLineFalls)
{
    const struct {
        const char* where;
        size_t first, others;  // characters of the first line and of the others, without the break
        size_t logged;         // what the log holds in the end
    } cases[] = {
        {"at a line's end", 998, 998, 320000},
        {"inside a line", 700, 700, 320000},
        {"between CR and LF: the break is not cut in halves", 999, 998, 319999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Open();
        std::wstring sent;
        for (int i = 0; sent.size() < 330000; ++i) {
            // The letter changes from line to line, so a lost or misplaced line shows in the
            // comparison.
            const std::string line(i == 0 ? c.first : c.others, static_cast<char>('a' + i % 26));
            Send(line);
            sent += Wide(line) + L"\r\n";
            if (i % 150 == 149) Redraw();  // the log fills over several redraws
        }
        Redraw();
        Send("more");  // into a full log, even one a character short of its limit
        Redraw();
        EXPECT_EQ(log->GetWindowTextLength(), static_cast<int>(c.logged));
        // `sent` does not contain "more", so the log must be an exact beginning of the earlier
        // lines with nothing behind it.
        EXPECT_EQ(Text(log), sent.substr(0, c.logged));
    }
}

}  // namespace
