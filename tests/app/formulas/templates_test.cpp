// The indicator templates and their file, and the save dialog driven through the GUI layer's
// hooks.
#include "app/formulas/dialogs/save_template_dlg.h"
#include "app/formulas/dialogs/templates_changed.h"
#include "app/formulas/templates/template_manager.h"
#include "platform/winui/stdctrls.h"
#include "platform/winui/testing.h"
#include "tests/app/formulas/formula_fixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <clocale>
#include <cstdlib>
#include <locale>

namespace {

using namespace formula_test;
namespace ui = qen::winui::testing;

// In these tests a his_type of 0 stands for a template bound to no period, while 101 and 102 are
// bound ones.
TAF_TemplatePtr Template(const std::string& name, uint16_t his_type, std::vector<std::string> windows,
                         std::vector<std::pair<int32_t, std::string>> overlays = {})
{
    auto t = boost::make_shared<TAF_Template>();
    t->name = name;
    t->hisType = his_type;
    t->windowFormulas = std::move(windows);
    t->overlayFormulas = std::move(overlays);
    return t;
}

// Keeps the manager's own order, so comparing the result checks positions as well as names.
std::vector<std::string> Names(TAF_TemplateManager& m)
{
    std::vector<TAF_TemplatePtr> all;
    m.GetTemplates(all);
    std::vector<std::string> out;
    for (const auto& t : all) out.push_back(t->name);
    return out;
}

class Templates : public ::testing::Test {
protected:
    // Setting the path does not create the file; a test writes it itself or through Save.
    void SetUp() override
    {
        installation();
        path = folder / "TA_Template.xml";
        manager.SetPath(path);
    }

    temp_folder folder;
    std::string path;
    TAF_TemplateManager manager;
};

TEST_F(Templates, AddReplaceRemoveAndPositions)
{
    // A null pointer and an empty name are both refused and leave the list as it was.
    EXPECT_FALSE(manager.AddTemplate(nullptr));
    EXPECT_FALSE(manager.AddTemplate(Template("", 0, {"MA"})));
    EXPECT_TRUE(Names(manager).empty());
    ASSERT_TRUE(manager.AddTemplate(Template("A", 101, {"MA", "MACD"})));
    ASSERT_TRUE(manager.AddTemplate(Template("B", 0, {"MA"})));
    // The second "A" takes index 0 from the first, so "B" stays at index 1 and the count stays 2.
    ASSERT_TRUE(manager.AddTemplate(Template("A", 0, {"BOLL"})));
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"A", "B"})) << "a name replaces in place";
    TAF_TemplatePtr t;
    ASSERT_TRUE(manager.FindTemplate("A", t));
    EXPECT_EQ(t->windowFormulas, std::vector<std::string>{"BOLL"});
    // With two templates the valid indexes are 0 and 1, so these are the nearest wrong ones on
    // either side.
    for (int index : {-1, 2}) EXPECT_FALSE(manager.GetTemplateAt(index, t)) << index;
    ASSERT_TRUE(manager.GetTemplateAt(1, t));
    EXPECT_EQ(t->name, "B");
    // Removing an unknown name does nothing.
    manager.RemoveTemplate("NONE");
    manager.RemoveTemplate("A");
    EXPECT_EQ(Names(manager), std::vector<std::string>{"B"});
}

TEST_F(Templates, TheFileHasNoRootAndKeepsTheLocale)
{
    // A null argument only asks for the current locale. The answer is copied into a string because
    // a later setlocale call may overwrite the buffer it points to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // A default-constructed std::locale is a copy of the global C++ locale, which is kept apart
    // from the C locale and so is checked on its own.
    const std::locale global;
    ASSERT_TRUE(manager.AddTemplate(Template(gbk("趋势"), 101, {"MA", gbk("多空矩阵")}, {{0, "BOLL"}, {1, "SAR"}})));
    ASSERT_TRUE(manager.AddTemplate(Template("Plain", 0, {})));
    ASSERT_TRUE(manager.Save());
    const std::string text = read_file(path);
    // The name went in as gbk() and is found here as the plain literal, so the file holds it
    // converted. Equal positions mean that this is the first template in the file.
    EXPECT_EQ(text.find("<Template Name=\"趋势\" HisType=\"101\">"), text.find("<Template")) << text;
    EXPECT_NE(text.find("<OverlapFormula Study=\"SAR\" Win=\"1\"/>"), std::string::npos) << text;

    // A second manager has nothing in memory, so what it finds can only come from the file.
    TAF_TemplateManager other;
    other.SetPath(path);
    ASSERT_TRUE(other.Load());
    TAF_TemplatePtr t;
    ASSERT_TRUE(other.FindTemplate(gbk("趋势"), t));
    EXPECT_EQ(t->hisType, 101);
    EXPECT_EQ(t->windowFormulas, (std::vector<std::string>{"MA", gbk("多空矩阵")}));
    EXPECT_EQ(t->overlayFormulas, (std::vector<std::pair<int32_t, std::string>>{{0, "BOLL"}, {1, "SAR"}}));
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before) << "the process's locale is never switched";
    EXPECT_EQ(std::locale().name(), global.name());
}

TEST_F(Templates, ReadingOddFiles)
{
    // Unlike AddTemplate, Load does not merge equal names. A missing Win stops it at that
    // template: "A" before it stays, "B" is dropped and "C" is never reached.
    const struct {
        const char* what;
        const char* xml;
        bool ok;
        std::vector<std::string> names;
        std::vector<std::string> first_windows;
    } cases[] = {
        {"two of one name: both load",
         "<Template Name=\"T\" HisType=\"0\"><Formula Study=\"A\"/></Template><Template Name=\"T\"><Formula Study=\"B\"/></Template>",
         true, {"T", "T"}, {"A"}},
        {"a Formula without attributes is skipped, one without Study is empty",
         "<Template Name=\"T\"><Formula/><Formula Other=\"x\"/><Formula Study=\"C\"/></Template>", true, {"T"}, {"", "C"}},
        {"an OverlapFormula without Win ends the load",
         "<Template Name=\"A\"/><Template Name=\"B\"><OverlapFormula Study=\"S\"/></Template><Template Name=\"C\"/>", false,
         {"A"}, {}},
        {"an empty element and other elements are skipped", "<Template/><Other Name=\"X\"/><Template Name=\"T\"/>", true,
         {"T"}, {}},
        {"not XML", "<Template Name=", false, {}, {}},
    };
    for (const auto& c : cases) {
        write_file(path, c.xml);
        // One manager serves the whole table, so each Load must first drop the previous content:
        // the last case expects no names although the one before left "T".
        EXPECT_EQ(manager.Load(), c.ok) << c.what;
        EXPECT_EQ(Names(manager), c.names) << c.what;
        TAF_TemplatePtr first;
        // Without any template there is no first one to compare, as in the case that is not XML.
        if (manager.GetTemplateAt(0, first)) EXPECT_EQ(first->windowFormulas, c.first_windows) << c.what;
    }
    write_file(path, "<Template Name=\"T\"><Formula Study=\"A\"/></Template><Template Name=\"T\"><Formula Study=\"B\"/></Template>");
    ASSERT_TRUE(manager.Load());
    // With two templates of one name a removal takes just the first, so the second can still be
    // found.
    manager.RemoveTemplate("T");
    TAF_TemplatePtr left;
    ASSERT_TRUE(manager.FindTemplate("T", left));
    EXPECT_EQ(left->windowFormulas, std::vector<std::string>{"B"}) << "the first of the name was removed";
    std::remove(path.c_str());
    // A missing file makes Load return false and also empties the manager.
    EXPECT_FALSE(manager.Load());
    EXPECT_TRUE(Names(manager).empty());
}

// Works on the process-wide manager instead of the fixture's own, because that is the one the
// dialog changes.
class SaveTemplateDialog : public Templates {
protected:
    static void SetUpTestSuite() { ui::EnsureApplication(); }
    void SetUp() override
    {
        Templates::SetUp();
        shared().SetPath(path);
        // The new folder has no file yet, so this fails on purpose: a failed Load still empties
        // the shared manager of what an earlier test left.
        shared().Load();
        SetTemplatesChangedHandler([this] { ++broadcasts; });
    }
    void TearDown() override
    {
        // The handler holds this fixture's address and must not outlive it.
        SetTemplatesChangedHandler(nullptr);
        ui::ResetHooks();
    }
    static TAF_TemplateManager& shared()
    {
        return boost::serialization::singleton<TAF_TemplateManager>::get_mutable_instance();
    }

    // Opens the dialog preset with `preset`, lets `act` drive it, and answers its message boxes.
    INT_PTR Run(const CString& preset, bool bind, const std::function<void(CWnd*)>& act)
    {
        // The setters come before DoModal because both hooks run inside it. The hooks refer to
        // this call's arguments, so they must not fire after it has returned. It is up to act to
        // close the dialog, otherwise DoModal does not come back.
        CSaveTATemplateDlg dlg;
        dlg.SetHisType(102);
        dlg.SetWindowStudies({"MA", "VOL"});
        dlg.SetWindowFormulas({{0, "BOLL"}});
        dlg.SetName(preset);
        ui::OnModalLoop([&](CWnd* d) {
            // Set before act runs, since act usually ends with OK and the choice has to stand by
            // then.
            static_cast<CButton*>(d->GetDlgItem(CSaveTATemplateDlg::kBindPeriod))->SetCheck(bind ? BST_CHECKED : BST_UNCHECKED);
            act(d);
        });
        ui::AnswerMessageBoxes([&](const ui::MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
        const INT_PTR result = dlg.DoModal();
        saved_name = dlg.GetName();
        return result;
    }
    static void Ok(CWnd* d) { d->SendMessage(WM_COMMAND, IDOK, 0); }

    int broadcasts = 0;
    std::vector<std::wstring> boxes;
    CString saved_name;
};

TEST_F(SaveTemplateDialog, ANewNameIsAddedBoundAndBroadcast)
{
    // A template that is already there shows that saving a new name adds to the list rather than
    // finding it empty.
    shared().AddTemplate(Template(gbk("日线组合"), 101, {"MA"}));
    EXPECT_EQ(Run(L"新模板", true,
                  [](CWnd* d) {
                      // The dialog as it shows, saved when $QEN_SCREENSHOT_DIR names a folder.
                      if (const char* dir = std::getenv("QEN_SCREENSHOT_DIR"))
                          EXPECT_TRUE(ui::SaveScreenshot(d, std::string(dir) + "/51-save-template.png"));
                      // Comes after the screenshot, because OK closes the dialog.
                      Ok(d);
                  }),
              IDOK);
    TAF_TemplatePtr t;
    ASSERT_TRUE(shared().FindTemplate(gbk("新模板"), t));
    EXPECT_EQ(t->hisType, 102);
    EXPECT_EQ(t->windowFormulas, (std::vector<std::string>{"MA", "VOL"}));
    EXPECT_EQ(t->overlayFormulas.size(), 1u);
    EXPECT_EQ(broadcasts, 1);
    EXPECT_EQ(saved_name, CString(L"新模板"));
    // The shared manager would know the template even if nothing had been saved, so a separate one
    // reads the file.
    TAF_TemplateManager reread;
    reread.SetPath(path);
    ASSERT_TRUE(reread.Load());
    EXPECT_TRUE(reread.FindTemplate(gbk("新模板"), t)) << "written to the file";
}

TEST_F(SaveTemplateDialog, AnExistingNameIsOverwrittenInPlaceWithoutBroadcast)
{
    shared().AddTemplate(Template("A", 101, {"KDJ"}));
    shared().AddTemplate(Template("B", 0, {}));
    TAF_TemplatePtr held;
    // This pointer is taken before the dialog runs; if the dialog put a new object in the list
    // instead, it would still show "KDJ" and 101.
    ASSERT_TRUE(shared().FindTemplate("A", held));
    // Choosing the list's first entry puts its name into the edit.
    EXPECT_EQ(Run(L"", false,
                  [](CWnd* d) {
                      auto* list = static_cast<CListBox*>(d->GetDlgItem(CSaveTATemplateDlg::kTemplates));
                      list->SetCurSel(0);
                      // SetCurSel sends no notification, so the test sends the one a user's click
                      // would cause, with the control's id and code in wParam and the list's
                      // handle in lParam.
                      d->SendMessage(WM_COMMAND, MAKEWPARAM(CSaveTATemplateDlg::kTemplates, LBN_SELCHANGE),
                                     reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
                      Ok(d);
                  }),
              IDOK);
    EXPECT_EQ(Names(shared()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(held->windowFormulas, (std::vector<std::string>{"MA", "VOL"})) << "edited in place, seen by every holder";
    EXPECT_EQ(held->hisType, 0) << "not bound";
    EXPECT_EQ(broadcasts, 0);
}

TEST_F(SaveTemplateDialog, AnEmptyNameIsRefusedAndTheDialogStays)
{
    int oks = 0;
    EXPECT_EQ(Run(L"", true,
                  [&](CWnd* d) {
                      // The refused OK returns here with the dialog still open, so the cancel
                      // further down is what ends DoModal and gives IDCANCEL.
                      Ok(d);
                      ++oks;
                      EXPECT_TRUE(d->IsWindowVisible()) << "still open";
                      d->SendMessage(WM_COMMAND, IDCANCEL, 0);
                  }),
              IDCANCEL);
    // One box for one refused OK; cancelling afterwards asks nothing more.
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"模板名不能为空，请输入！"});
    EXPECT_TRUE(Names(shared()).empty());
    EXPECT_EQ(broadcasts, 0);
}

}  // namespace
