// The page commands: names refused and asked again, save as, export and import, deleting a page,
// saving every page at the close on the main screen and on a sub-screen, and file names from the
// user's catalogue.
#include "base/common/xstr.h"
#include "tests/app/blocks/input_box_answers.h"
#include "tests/app/pages/page_world.h"

#include <deque>
#include <filesystem>

using namespace page_test;
using namespace qen::winui::testing;

namespace {

// Page names are held as GBK bytes in memory, so they are spelled as escapes in this UTF-8 source.
const std::string kCustomGroup = "\xD7\xD4\xB6\xA8\xD2\xE5\xB0\xE6\xC3\xE6";  // 自定义版面
const std::string kQuotes = "\xD0\xD0\xC7\xE9";                               // 行情

// What one input box showed; text is the value preset in its edit.
struct Asked {
    std::wstring caption, prompt, text;
};

// Tests queue the names to type in answers and read back from asked what each input box showed.
class PageCommandsTest : public PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        WriteSystemPages("<PAGE Name=\"A\" FilePath=\"a.xml\" IsSys=\"1\" Cmd=\"4401\"/>\n"
                         "<PAGEGROUP Name=\"G\" FilePath=\"g.xml\" Cmd=\"4450\"/>\n");
        // G is a group whose member refers to page A, so both names are taken before a test
        // creates anything.
        WriteFile("Pages/g.xml", "<PAGEGROUP><PAGE Name=\"At\" Page=\"A\"/></PAGEGROUP>");
        WriteFile("Pages/a.xml", OneCellLayout(1));
        WriteFile("Pages/创建版面.xml", OneCellLayout(26));
        input_box_test::AnswerInputBoxes([this](const input_box_test::Question& q, std::wstring& typed) {
            // Recorded before the answer is chosen, so a cancelled question is counted too.
            asked.push_back({q.caption, q.prompt, q.text});
            // No answer left means cancel. This also ends the asking when a name is refused and
            // the queue has run dry.
            if (answers.empty()) return false;
            typed = answers.front();
            answers.pop_front();
            return true;
        });
    }

    void Open(bool main = true, int screen = 0)
    {
        frame = MakeFrame(CSize(600, 400), main, screen);
        pages = MakePages(frame);
    }

    bool Create(const std::wstring& name)
    {
        // Replaces what is left in the queue, so the name gets a single try: if it is refused, the
        // next question is cancelled.
        answers = {name};
        return pages->CreateCustomPage();
    }

    std::vector<CWnd*> Views() const
    {
        std::list<CWnd*> views;
        pages->GetViews(views);
        return {views.begin(), views.end()};
    }

    std::vector<std::string> Members() const
    {
        // The group must exist, since the pointer is used unchecked.
        std::vector<std::string> out;
        for (const auto& m : pages->FindGroupByName(kCustomGroup)->members) out.push_back(m.Page);
        return out;
    }

    std::deque<std::wstring> answers;
    std::vector<Asked> asked;
    TestFrame* frame = nullptr;
    CPageFrame* pages = nullptr;
};

TEST_F(PageCommandsTest, ANewPageNameIsAskedAgainEmptyUntilItIsValidAndNew)
{
    Open();
    ASSERT_TRUE(pages->ShowPage("A"));
    // In order: a forbidden character, the name of a group, the name of a page, blanks that trim
    // to nothing, and a good name whose blanks are cut. Four refusals make four boxes and five
    // questions.
    answers = {L"A/B", L"G", L"A", L"   ", L"  New  "};
    ASSERT_TRUE(pages->CreateCustomPage());
    EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{L"版面名称不支持特殊符号如/、*等, 请重新输入", L"G已经存在，请重新输入",
                                                     L"A已经存在，请重新输入", L"版面名称不能为空"}));
    ASSERT_EQ(asked.size(), 5u);
    for (const Asked& a : asked) {
        EXPECT_EQ(a.caption, L"创建新版面");
        EXPECT_EQ(a.prompt, L"版面名称");
        // A refused name is not offered again: each question starts empty.
        EXPECT_EQ(a.text, L"");
    }
    EXPECT_EQ(pages->GetCurrentPageName(), "New");
    EXPECT_EQ(pages->GetCurrentPageCmd(), 5502);
    EXPECT_EQ(pages->GetCurrentGroup()->Name, kCustomGroup);
    EXPECT_EQ(Views().size(), 1u);
    EXPECT_EQ(pages->GetTabStrip().GetTabIndex(5502), pages->GetTabStrip().GetSel());

    // Its files come with its first save.
    EXPECT_FALSE(Exists("User/Pages/New.xml"));
    ASSERT_TRUE(pages->SaveCurrentPage());
    EXPECT_TRUE(Exists("User/Pages/New.xml"));
    EXPECT_NE(ReadFile("User/Pages/pages.xml").find("Name=\"New\""), std::string::npos);

    // The answers are used up, so the input box is cancelled and the current page must stay.
    EXPECT_FALSE(pages->CreateCustomPage()) << "cancelled";
    EXPECT_EQ(pages->GetCurrentPageName(), "New");
}

TEST_F(PageCommandsTest, SaveAsMovesTheViewsAndTheOldPageIsReadAgainFromItsFile)
{
    Open();
    ASSERT_TRUE(Create(L"X"));
    const std::vector<CWnd*> views = Views();
    answers = {L"Y"};
    ASSERT_TRUE(pages->SaveCurrentPageAs());
    EXPECT_EQ(asked.back().text, L"X") << "asked with the current name";
    EXPECT_EQ(pages->GetCurrentPageName(), "Y");
    // The same pointers: the views move to Y and are not made again.
    EXPECT_EQ(Views(), views);
    // X has lost its views to Y, so showing it later has to read its file.
    EXPECT_EQ(pages->FindPageByName("X")->root, nullptr);
    // Creating a page writes no file, so this one comes from the save as itself.
    EXPECT_TRUE(Exists("User/Pages/X.xml"));
    EXPECT_TRUE(Exists("User/Pages/Y.xml"));

    ASSERT_TRUE(pages->ShowPage("X"));
    ASSERT_EQ(Views().size(), 1u);
    EXPECT_NE(Views()[0], views[0]) << "new views from the file";
}

TEST_F(PageCommandsTest, AnExportedPageComesBackUnderANewNameWithTheOldOnePreset)
{
    Open();
    ASSERT_TRUE(Create(XStr::ASC2UNC(kQuotes).GetString()));
    ASSERT_TRUE(pages->SaveCurrentPage());
    EXPECT_TRUE(Exists("User/Pages/行情.xml")) << "names are UTF-8 on disk";

    std::filesystem::create_directories(tree / "export");
    // The picker's path goes from UTF-8 through GBK to wide characters, the encodings the program
    // uses for disk and memory.
    AnswerFolderPickers([this](const std::wstring& title, std::wstring& folder) {
        EXPECT_EQ(title, L"请选择版面导出目录：");
        folder = XStr::ASC2UNC(XStr::UTF82GBK(tree / "export")).GetString();
        return true;
    });
    ASSERT_TRUE(pages->ExportPage());
    EXPECT_TRUE(Exists("export/行情.page"));
    ASSERT_EQ(boxes.size(), 1u);
    // rfind from position 0 tests the beginning alone; the path that follows depends on the test
    // folder.
    EXPECT_EQ(boxes[0].text.rfind(L"当前版面已成功导出到文件: ", 0), 0u);

    AnswerFileDialogs([this](FileDialogCall& call) {
        EXPECT_TRUE(call.open);
        EXPECT_EQ(call.default_ext, L"page");
        EXPECT_EQ(call.filter, L"版面文件 (*.page)|*.page||");
        call.file_name = XStr::ASC2UNC(XStr::UTF82GBK(tree / "export/行情.page")).GetString();
        return true;
    });
    // The exported page still exists, so the import finds its name taken and asks once.
    answers = {L"行情2"};
    ASSERT_TRUE(pages->ImportPage());
    // The first question came from Create and the second from the import, hence index 1 below.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].caption, L"版面名称");
    EXPECT_EQ(asked[1].prompt, L"系统中存在同名版面, 请指定新的版面名称");
    EXPECT_EQ(asked[1].text, L"行情");
    EXPECT_EQ(pages->GetCurrentPageName(), kQuotes + "2");
    EXPECT_EQ(Views().size(), 1u);
    EXPECT_TRUE(Exists("User/Pages/行情2.xml"));
}

TEST_F(PageCommandsTest, DeletingAPageShowsTheNextMemberOfTheGroup)
{
    Open();
    for (const wchar_t* name : {L"X", L"Y", L"Z"}) {
        ASSERT_TRUE(Create(name));
        ASSERT_TRUE(pages->SaveCurrentPage());
    }
    auto& members = pages->FindGroupByName(kCustomGroup)->members;
    members.erase(members.begin());  // the group of X, Y and Z alone
    // Deleting works from the page's own group, so a member of it is shown first.
    ASSERT_TRUE(pages->ShowPage("Y"));

    boxAnswer = IDCANCEL;
    EXPECT_FALSE(pages->DeletePage("Y"));
    EXPECT_TRUE(pages->FindPageByName("Y"));

    boxAnswer = IDOK;
    const struct {
        const char* deleted;
        const char* shown;
        std::vector<std::string> left;
    } steps[] = {{"Y", "Z", {"X", "Z"}}, {"Z", "X", {"X"}}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.deleted);
        ASSERT_TRUE(pages->DeletePage(s.deleted));
        EXPECT_EQ(pages->GetCurrentPageName(), s.shown);
        EXPECT_EQ(Members(), s.left);
        EXPECT_FALSE(pages->FindPageByName(s.deleted));
        EXPECT_FALSE(Exists("User/Pages/" + std::string(s.deleted) + ".xml"));
        EXPECT_EQ(pages->GetTabStrip().GetTabCount(), static_cast<int>(s.left.size()));
        EXPECT_EQ(ReadFile("User/Pages/pages.xml").find("Name=\"" + std::string(s.deleted) + "\""), std::string::npos);
    }

    ASSERT_TRUE(pages->ShowPage("A"));
    boxes.clear();
    // A belongs to no custom group, so the delete is turned down before the user is asked, as the
    // empty boxes show.
    EXPECT_FALSE(pages->DeletePage("X")) << "only from the custom group";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PageCommandsTest, AtTheCloseTheMainScreenWritesEveryShownPageButTheCreatePage)
{
    WriteUserPages("<PAGE Name=\"U\" FilePath=\"u.xml\" IsSys=\"0\"/>\n");
    WriteFile("User/Pages/u.xml", OneCellLayout(1));
    Open();
    for (const char* page : {"A", "U", "\xB4\xB4\xBD\xA8\xB0\xE6\xC3\xE6"}) ASSERT_TRUE(pages->ShowPage(page));
    ASSERT_TRUE(pages->SaveAllPages());
    // A save writes fuller text than the short layout of the fixture, so a difference proves that
    // the file was written and equality that it was left alone.
    EXPECT_NE(ReadFile("Pages/a.xml"), OneCellLayout(1));
    EXPECT_NE(ReadFile("User/Pages/u.xml"), OneCellLayout(1));
    EXPECT_EQ(ReadFile("Pages/创建版面.xml"), OneCellLayout(26));
}

TEST_F(PageCommandsTest, ASubScreenWritesOnlyItsOwnCopiesOfTheShippedPages)
{
    WriteUserPages("<PAGE Name=\"U\" FilePath=\"u.xml\" IsSys=\"0\"/>\n");
    WriteFile("User/Pages/u.xml", OneCellLayout(1));
    // Screen 2 gives the prefix M2_ to the copies in the Monitor folder.
    Open(false, 2);
    ASSERT_TRUE(pages->ShowPage("A"));
    EXPECT_EQ(ReadFile("Pages/Monitor/M2_a.xml"), OneCellLayout(1)) << "copied on first use";
    EXPECT_FALSE(pages->ShowPage("U")) << "user pages have no file on a sub-screen";

    ASSERT_TRUE(pages->SaveAllPages());
    // The save goes to the screen's own copy; the shipped page and the user page keep their text.
    EXPECT_NE(ReadFile("Pages/Monitor/M2_a.xml"), OneCellLayout(1));
    EXPECT_EQ(ReadFile("Pages/a.xml"), OneCellLayout(1));
    EXPECT_EQ(ReadFile("User/Pages/u.xml"), OneCellLayout(1));
}

// A user catalogue edited by hand or restored from the cloud names the files that save and
// delete write: a name that leaves the pages folder costs the page.
TEST_F(PageCommandsTest, UserPagesWhoseFileNameLeavesThePagesFolderAreSkipped)
{
    // Four ways out of the folder: up by slashes, down into a subfolder, up by backslashes, and a
    // bare "..". One plain name stays as the control.
    WriteUserPages("<PAGE Name=\"Up\" FilePath=\"../../Sys/a.xml\" IsSys=\"0\"/>\n"
                   "<PAGE Name=\"Deep\" FilePath=\"sub/d.xml\" IsSys=\"0\"/>\n"
                   "<PAGE Name=\"Back\" FilePath=\"..\\\\x.xml\" IsSys=\"0\"/>\n"
                   "<PAGE Name=\"Dots\" FilePath=\"..\" IsSys=\"0\"/>\n"
                   "<PAGE Name=\"Fine\" FilePath=\"fine.xml\" IsSys=\"0\"/>\n");
    Open();
    std::vector<CString> names;
    pages->GetUserPageNames(names);
    EXPECT_EQ(names, std::vector<CString>{L"Fine"});
    // 5502 is also the id that a newly created first page gets, so the four skipped entries before
    // it used up none.
    EXPECT_EQ(pages->FindPageByName("Fine")->Cmd, 5502) << "a skipped page takes no command id";
}

}  // namespace
