/*
 * Drives the diary dialog as a real window through its tree, editor and buttons, then checks both
 * what it shows and what reaches the disk. The fixture sets the clock to 15 March 2024, puts the
 * user folder under a temporary tree and collects message box texts while replying with `answer`.
 * Tests open the dialog modelessly with Open or run it through DoModal, and read saved text back
 * through a separate DiaryStore. The hooks, the program file source and the configuration are
 * shared by the whole process, so TearDown has to put them back.
 */
#include "app/account/diary_dlg.h"
#include "app/config/config.h"
#include "base/clock.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "platform/winui/richedit.h"
#include "platform/winui/testing.h"
#include "platform/winui/treectrl.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <boost/serialization/singleton.hpp>

#include <filesystem>

using namespace qen::winui::testing;

namespace {

constexpr int kSave = 1176, kTree = 1177;

class DiaryDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApplication(); }
    void SetUp() override
    {
        clock.set_local(2024, 3, 15, 10, 0, 0);
        std::filesystem::create_directories(tree / "bin");
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        // `answer` is read when a box comes up, so a test can change the reply between two boxes.
        AnswerMessageBoxes([this](const MessageBoxCall& call) {
            questions.push_back(call.text);
            return answer;
        });
    }
    void TearDown() override
    {
        if (dlg && dlg->GetSafeHwnd()) dlg->DestroyWindow();
        dlg.reset();
        ResetHooks();
        OnModalLoop({});
        Pump();
        // The configuration singleton outlives the test; automatic saving left on would suppress
        // the save question that other tests expect.
        boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig().DiaryAutoSave = 0;
        XPath::SetProgramFileSource(nullptr);
    }
    // The symbol is set before Create so that the dialog knows it while filling its tree. A
    // failing ASSERT leaves Open, not the calling test.
    void Open(const symbol_info& symbol = {})
    {
        dlg = std::make_unique<CDiaryDlg>(nullptr);
        dlg->SetSymbol(symbol);
        ASSERT_TRUE(dlg->Create(CDiaryDlg::kTemplate, nullptr));
        Pump();
    }
    // The tree's items below `parent`, by text.
    HTREEITEM Child(HTREEITEM parent, const wchar_t* text)
    {
        CTreeCtrl& t = dlg->GetTree();
        for (HTREEITEM i = parent ? t.GetChildItem(parent) : t.GetRootItem(); i; i = t.GetNextSiblingItem(i))
            if (t.GetItemText(i) == text) return i;
        return nullptr;
    }
    // Walks down by item text, so the labels must match exactly; a missing month gives null.
    HTREEITEM Month() { return Child(Child(Child(nullptr, L"我的日记"), L"2024年"), L"3月"); }
    void Type(const std::wstring& text) { dlg->GetEditor().SetWindowText(text.c_str()); }
    // Sends the command straight to the dialog, so a disabled button would not stop it; tests
    // check the enabled state separately.
    void Press(int id) { dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(dlg->GetDlgItem(id)->GetSafeHwnd())); }
    std::wstring EditorText()
    {
        CString text;
        dlg->GetEditor().GetWindowText(text);
        return text.GetString();
    }
    std::string Stored(int id)
    {
        // A store of its own reads from the files, so a text returned here was really flushed by
        // the dialog.
        DiaryStore store;
        std::string text;
        if (!store.Open(XPath::GetUserPath()) || !store.ReadText(id, text)) return "<none>";
        return text;
    }

    temp_folder tree;
    qen::manual_clock clock;
    // Declared after `clock`, so it is removed before the clock it refers to is destroyed.
    qen::scoped_clock installed{clock};
    std::unique_ptr<CDiaryDlg> dlg;
    std::vector<std::wstring> questions;
    int answer = IDOK;
};

TEST_F(DiaryDialog, AFirstOpeningMakesTodaysEntryAndWritesNothingUntilSaved)
{
    Open();
    EXPECT_TRUE(std::filesystem::is_directory(XPath::GetUserPath() + "/DIARY"));
    const HTREEITEM day = Child(Month(), L"15日");
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(dlg->GetTree().GetSelectedItem(), day);
    EXPECT_EQ(dlg->GetCurrentEntry(), 0);
    EXPECT_TRUE(dlg->GetEditor().IsWindowEnabled());
    EXPECT_FALSE(dlg->GetDlgItem(kSave)->IsWindowEnabled());
    EXPECT_FALSE(std::filesystem::exists(XPath::GetUserPath() + "/DIARY/diary.idx"));

    Type(L"今天买入");
    EXPECT_TRUE(dlg->GetDlgItem(kSave)->IsWindowEnabled());
    Press(kSave);
    EXPECT_FALSE(dlg->IsTextChanged());
    EXPECT_FALSE(dlg->GetDlgItem(kSave)->IsWindowEnabled());
    // The store holds GBK bytes, hence the conversion; the first record written gets id 0.
    EXPECT_EQ(Stored(0), qen::text::wide_to_gbk(L"今天买入"));
    EXPECT_TRUE(questions.empty());
}

// Leaving an edited entry for the month item: the question's three answers.
TEST_F(DiaryDialog, TheSaveQuestionSavesDropsOrKeepsEditing)
{
    struct Case {
        int answer;
        bool moves;
        std::string stored;
    };
    for (const Case& c : {Case{IDCANCEL, false, "<none>"}, Case{IDNO, true, "<none>"}, Case{IDYES, true, "edited"}}) {
        SCOPED_TRACE(c.answer);
        // Each answer starts with an empty diary, so Stored(0) cannot pick up a text from an
        // earlier pass.
        std::filesystem::remove_all(XPath::GetUserPath() + "/DIARY");
        questions.clear();
        answer = c.answer;
        Open();
        const HTREEITEM day = dlg->GetTree().GetSelectedItem();
        Type(L"edited");
        dlg->GetTree().SelectItem(Month());
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], L"是否保存当前日记? \n<是>:保存\n<否>:不保存\n<取消>:返回继续编辑");
        EXPECT_EQ(Stored(0), c.stored);
        if (c.moves) {
            EXPECT_EQ(dlg->GetTree().GetSelectedItem(), Month());
            // For a month the editor shows the tree path, each label followed by a space, and no
            // entry is current.
            EXPECT_EQ(EditorText(), L"我的日记 2024年 3月 ");
            EXPECT_FALSE(dlg->GetEditor().IsWindowEnabled());
            EXPECT_EQ(dlg->GetCurrentEntry(), -1);
        } else {
            EXPECT_EQ(dlg->GetTree().GetSelectedItem(), day);
            EXPECT_EQ(EditorText(), L"edited");
            EXPECT_TRUE(dlg->IsTextChanged());
        }
        dlg->DestroyWindow();
    }
}

TEST_F(DiaryDialog, ForASymbolTheGeneralEntriesAndItsOwnAndTodaysGeneralEntryIsTaken)
{
    {
        // The inner scope destroys this store before the dialog opens the same files.
        DiaryStore store;
        ASSERT_TRUE(store.Open(XPath::GetUserPath()));
        DiaryEntry today{-1, 20240315, ""}, mine{-1, 20240301, DiaryStore::SymbolKey(1, "600000")},
            other{-1, 20240302, DiaryStore::SymbolKey(2, "000001")};
        for (DiaryEntry* e : {&today, &mine, &other}) ASSERT_TRUE(store.Write(*e, "t"));
        ASSERT_TRUE(store.Flush());
    }
    Open(symbol_info{1, "600000"});
    // The general entry of the 15th and the symbol's own of the 1st make two; the one of the 2nd
    // belongs to another symbol.
    ASSERT_EQ(dlg->GetEntries().size(), 2u) << "no new entry for today";
    EXPECT_EQ(dlg->GetCurrentEntry(), 0);
    EXPECT_NE(Child(Month(), L"1日"), nullptr);
    EXPECT_EQ(Child(Month(), L"2日"), nullptr);
    EXPECT_EQ(EditorText(), L"t");
}

TEST_F(DiaryDialog, ClosingAsksUnlessSavingIsAutomatic)
{
    const auto close_modal = [&](const std::function<void(CDiaryDlg&)>& in_dialog) {
        CDiaryDlg modal(nullptr);
        OnModalLoop([&](CWnd* shown) {
            auto& diary = static_cast<CDiaryDlg&>(*shown);
            diary.GetEditor().SetWindowText(L"closing");
            in_dialog(diary);
        });
        return modal.DoModal();
    };
    answer = IDCANCEL;
    EXPECT_EQ(close_modal([&](CDiaryDlg& diary) {
                  // The question is answered with cancel, so the dialog stays; the next command
                  // gets yes, saves and closes.
                  diary.SendMessage(WM_COMMAND, IDCANCEL, 0);
                  EXPECT_TRUE(diary.IsWindowVisible()) << "cancel keeps the dialog";
                  EXPECT_EQ(questions.size(), 1u);
                  answer = IDYES;
                  diary.SendMessage(WM_COMMAND, IDOK, 0);
              }),
              IDOK);
    EXPECT_EQ(Stored(0), "closing");

    questions.clear();
    // On a new day the dialog makes a second entry, id 1, instead of reopening the one saved
    // above.
    clock.set_local(2024, 3, 16, 10, 0, 0);
    EXPECT_EQ(close_modal([&](CDiaryDlg& diary) {
                  diary.CheckDlgButton(1132, BST_CHECKED);
                  // CheckDlgButton changes the box without notifying the dialog, so the click has
                  // to be sent as well.
                  diary.SendMessage(WM_COMMAND, MAKEWPARAM(1132, BN_CLICKED), reinterpret_cast<LPARAM>(diary.GetDlgItem(1132)->GetSafeHwnd()));
                  diary.SendMessage(WM_COMMAND, IDCANCEL, 0);
              }),
              IDOK);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(Stored(1), "closing");
}

}  // namespace
