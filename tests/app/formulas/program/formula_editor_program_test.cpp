// The formula editor in the running program after a login against the loopback server: MACD is
// opened from the main frame, a compile error and the editor are saved as pictures (into
// $QEN_SCREENSHOT_DIR when set), and "另存为" MYMACD with a new default compiles, is stored and is
// found by the keyboard wizard.
#include "app/blocks/input_string_dlg.h"
#include "app/formulas/dialogs/formula_dialogs.h"
#include "app/formulas/dialogs/formula_edit_dlg.h"
#include "app/formulas/store/formula_store.h"
#include "app/shell/hot_key.h"
#include "app/shell/hot_key_items.h"
#include "platform/winui/richedit.h"
#include "tests/app/shell/frame/frame_world.h"
#include "tests/app/shell/frame/loopback_login.h"

#include <cstdlib>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

class FormulaEditorProgram : public frame_world {
protected:
    void TearDown() override
    {
        OnModalLoop({});
        shut_down();
        login.stop();
        frame_world::TearDown();
    }
    std::string Picture(const char* name)
    {
        const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
        return dir ? std::string(dir) + "/" + name : tree / name;
    }

    loopback_login login;
};

std::wstring PaneText(CWnd* editor)
{
    CString text;
    editor->GetDlgItem(CFormulaEditDlg::kMessages)->GetWindowText(text);
    std::wstring out = text.GetString();
    std::erase(out, L'\r');
    return out;
}

TEST_F(FormulaEditorProgram, MacdSavedAsMyMacdCompilesAndTheWizardFindsIt)
{
    std::string failure;
    ASSERT_TRUE(velmor::PrepareInstallation(tree.path(), failure)) << failure;
    ASSERT_NO_FATAL_FAILURE(login.start("tester"));
    velmor::SetLoginRunner([](bool) { return velmor::LoginOutcome{IDOK, LoginOnline}; });
    app = std::make_unique<CVelmorApp>();
    ASSERT_TRUE(app->InitInstance());
    auto* main = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(main, nullptr);
    Pump(500);

    std::wstring error_pane, compiled_pane;
    bool editor_picture = false, error_picture = false;
    OnModalLoop([&](CWnd* d) {
        if (auto* box = dynamic_cast<CInputStringDlg*>(d)) {
            box->GetDlgItem(CInputStringDlg::kEdit)->SetWindowText(L"MYMACD");
            box->SendMessage(WM_COMMAND, IDOK, 0);
            return;
        }
        auto* e = dynamic_cast<CFormulaEditDlg*>(d);
        if (!e) return;
        Pump(100);
        editor_picture = SaveScreenshot(e, Picture("63-formula-editor.png"));
        CString source;
        e->GetSource().GetWindowText(source);
        e->GetSource().SetWindowText(source + L"\r\nBAD:NOSUCH(CLOSE);");
        e->SendMessage(WM_COMMAND, MAKEWPARAM(CFormulaEditDlg::kCompile, BN_CLICKED), 0);
        error_pane = PaneText(e);
        Pump(100);
        error_picture = SaveScreenshot(e, Picture("63-formula-compile-error.png"));
        e->GetSource().SetWindowText(source);
        e->GetGrid().SetItemText(1, 3, L"10");  // a new default for SHORT
        e->SendMessage(WM_COMMAND, MAKEWPARAM(CFormulaEditDlg::kCompile, BN_CLICKED), 0);
        compiled_pane = PaneText(e);
        e->SendMessage(WM_COMMAND, MAKEWPARAM(CFormulaEditDlg::kSaveAs, BN_CLICKED), 0);
        if (e->m_nModalResult == -1) e->EndDialog(IDCANCEL);
    });
    std::string saved;
    EXPECT_TRUE(EditFormulaDialog("MACD", main, main, saved));
    EXPECT_EQ(saved, "MYMACD");
    EXPECT_TRUE(editor_picture);
    EXPECT_TRUE(error_picture);
    EXPECT_NE(error_pane.find(L"编译失败!\n语句: BAD:NOSUCH(CLOSE)"), std::wstring::npos) << std::string(error_pane.begin(), error_pane.end());
    EXPECT_EQ(compiled_pane, L"编译成功");

    TAF_StudyPtr mine, macd;
    ASSERT_TRUE(single<TAF_Manager>().FindStudy("MYMACD", mine));
    ASSERT_TRUE(single<TAF_Manager>().FindStudy("MACD", macd));
    EXPECT_EQ(mine->params.at(0).defaultValue, 10);
    EXPECT_NE(macd->params.at(0).defaultValue, 10);
    std::vector<std::shared_ptr<CHotKeyData>> found;
    single<CHotKey>().Search("MYMACD", found, 100);
    bool listed = false;
    for (const auto& item : found)
        if (auto* f = dynamic_cast<CHotKeyFormula*>(item.get())) listed |= f->name == "MYMACD";
    EXPECT_TRUE(listed);
}

}  // namespace
