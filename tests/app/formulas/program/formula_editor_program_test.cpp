// The formula editor in the running program, as a user reaches it: logged in against the loopback
// server, the "技术分析" page's MACD sub-pane is right-clicked on its title and "修改指标公式"
// chosen; in the editor a compile error is shown, then "另存为" MYMACD with a new default compiles
// and saves, the pane shows MYMACD and the keyboard wizard lists it. The editor and the compile
// error are saved as pictures (into $QEN_SCREENSHOT_DIR when set, to be looked at).
#include "app/blocks/input_string_dlg.h"
#include "app/chartviews/ta_view.h"
#include "app/charts/ta_study.h"
#include "app/formulas/dialogs/formula_edit_dlg.h"
#include "app/formulas/dialogs/formula_explain_dlg.h"
#include "app/formulas/dialogs/formula_param_dlg.h"
#include "app/formulas/store/formula_store.h"
#include "app/pages/main_control_bar.h"
#include "app/shell/hot_key.h"
#include "app/shell/hot_key_items.h"
#include "platform/winui/richedit.h"
#include "tests/app/chartviews/journey_steps.h"
#include "tests/app/shell/frame/online_frame_world.h"

#include <cstdlib>
#include <list>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

using FormulaEditorProgram = online_frame_world;

std::wstring PaneText(CWnd* editor)
{
    CString text;
    editor->GetDlgItem(CFormulaEditDlg::kMessages)->GetWindowText(text);
    std::wstring out = text.GetString();
    // Line ends from the control may carry carriage returns. Dropping them lets the expected
    // messages be written with a plain \n.
    std::erase(out, L'\r');
    return out;
}

CTAView* ChartOfPage(CMainFrame* main) { return journey::ViewOfPage<CTAView>(main); }

std::string Picture(const temp_folder& tree, const char* name)
{
    // Without the variable the picture goes into the test's own temporary folder, so the save is
    // still exercised.
    const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
    return dir ? std::string(dir) + "/" + name : tree / name;
}

TEST_F(FormulaEditorProgram, MacdSavedAsMyMacdFromTheKLinePane)
{
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    Pump(500);
    CMainControlBar* nav = main->GetNavigationBar();
    // Button 4403 of the navigation bar opens the "技术分析" page.
    Click(nav, nav->FindButton(4403)->rect.CenterPoint());
    Pump(200);
    CTAView* view = ChartOfPage(main);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([view] { return view->GetDataSize() > 0; }, 20000));
    // Data alone is not enough: panes 0 and 2 must have finished calculating before the title is
    // clicked and the formula edited.
    ASSERT_TRUE(PumpUntil([view] { return !view->IsCalcPending(0) && !view->IsCalcPending(2); }, 20000));
    Pump(300);
    XWTAStudy* pane = view->GetPane(2);
    ASSERT_EQ(pane->GetFormulaName(0), "MACD");

    std::wstring error_pane, compiled_pane;
    bool editor_picture = false, error_picture = false;
    // One handler serves both dialogs. Pressing save-as in the editor opens the name box while
    // that SendMessage is still running, so the handler is entered a second time and takes the
    // first branch.
    OnModalLoop([&](CWnd* d) {
        if (auto* box = dynamic_cast<CInputStringDlg*>(d)) {
            box->GetDlgItem(CInputStringDlg::kEdit)->SetWindowText(L"MYMACD");
            box->SendMessage(WM_COMMAND, IDOK, 0);
            return;
        }
        auto* e = dynamic_cast<CFormulaEditDlg*>(d);
        if (!e) return;
        Pump(100);
        editor_picture = SaveScreenshot(e, Picture(tree, "63-formula-editor.png"));
        CString source;
        // The original text is kept so that the broken line can be taken out again before the
        // formula is saved.
        e->GetSource().GetWindowText(source);
        // NOSUCH is no known function, so compiling must fail and quote this statement.
        e->GetSource().SetWindowText(source + L"\r\nBAD:NOSUCH(CLOSE);");
        e->SendMessage(WM_COMMAND, MAKEWPARAM(CFormulaEditDlg::kCompile, BN_CLICKED), 0);
        // The message was sent, not posted, so the pane already holds the result.
        error_pane = PaneText(e);
        Pump(100);
        error_picture = SaveScreenshot(e, Picture(tree, "63-formula-compile-error.png"));
        e->GetSource().SetWindowText(source);
        e->GetGrid().SetItemText(1, 3, L"10");  // a new default for the first parameter
        e->SendMessage(WM_COMMAND, MAKEWPARAM(CFormulaEditDlg::kCompile, BN_CLICKED), 0);
        compiled_pane = PaneText(e);
        e->SendMessage(WM_COMMAND, MAKEWPARAM(CFormulaEditDlg::kSaveAs, BN_CLICKED), 0);
        // -1 means that the modal loop is still running. A save that did not close the editor
        // would leave the test waiting, so the dialog is cancelled and the checks below report the
        // failure.
        if (e->m_nModalResult == -1) e->EndDialog(IDCANCEL);
    });
    int menus = 0;
    AnswerPopupMenus([&menus](HMENU, UINT, POINT) -> UINT {
        ++menus;
        // 6108 is "修改指标公式" in the title's menu.
        return 6108;
    });
    CRect title(pane->GetTitleRect());
    const CPoint at(title.left + 8, title.CenterPoint().y);
    int kind = 0, value = 0;
    // Makes sure that the point, 8 pixels in from the left edge, lies on the formula title.
    // Otherwise the right click would not lead to the formula's menu.
    ASSERT_TRUE(pane->HitTitle(at, kind, value)) << title.left << "," << title.top << "," << title.right << "," << title.bottom;
    ASSERT_EQ(kind, 1);
    MouseMove(view, at);
    MouseDown(view, at, MouseButton::Right);
    MouseUp(view, at, MouseButton::Right);
    Pump(200);
    // The handler refers to local variables of this test, so it is removed once the editor is
    // done.
    OnModalLoop({});

    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(editor_picture);
    EXPECT_TRUE(error_picture);
    EXPECT_NE(error_pane.find(L"编译失败!\n语句: BAD:NOSUCH(CLOSE)"), std::wstring::npos)
        << std::string(error_pane.begin(), error_pane.end());
    EXPECT_EQ(compiled_pane, L"编译成功");
    EXPECT_EQ(pane->GetFormulaName(0), "MYMACD");
    TAF_StudyPtr mine, macd;
    ASSERT_TRUE(single<TAF_Manager>().FindStudy("MYMACD", mine));
    ASSERT_TRUE(single<TAF_Manager>().FindStudy("MACD", macd));
    // The new default belongs to the copy alone; the next check shows that saving under another
    // name left MACD as it was.
    EXPECT_EQ(mine->params.at(0).defaultValue, 10);
    EXPECT_NE(macd->params.at(0).defaultValue, 10);
    std::vector<std::shared_ptr<CHotKeyData>> found;
    single<CHotKey>().Search("MYMACD", found, 100);
    // The search may return other kinds of entries, so only a formula entry with the exact name
    // counts.
    bool listed = false;
    for (const auto& item : found)
        if (auto* f = dynamic_cast<CHotKeyFormula*>(item.get())) listed |= f->name == "MYMACD";
    EXPECT_TRUE(listed);
    // The pane now shows a different formula, so its calculation is awaited before the picture is
    // taken.
    ASSERT_TRUE(PumpUntil([view] { return !view->IsCalcPending(2); }, 20000));
    Pump(300);
    EXPECT_TRUE(SaveScreenshot(main, Picture(tree, "63-kline-mymacd.png")));

    // "查看指标说明" and "设置指标参数" of the same title open their dialogs on the pane's formula.
    std::vector<std::wstring> captions;
    OnModalLoop([&](CWnd* d) {
        if (dynamic_cast<CFormulaExplainDlg*>(d) || dynamic_cast<CFormulaParamDlg*>(d)) {
            CString caption;
            d->GetWindowText(caption);
            captions.push_back(caption.GetString());
        }
        // Whatever dialog opens is closed at once, but only the two expected kinds leave a
        // caption.
        static_cast<CDialog*>(d)->EndDialog(IDCANCEL);
    });
    // 6106 opens the explanation and 6107 the parameters, which fixes the order of the captions
    // compared below.
    for (UINT command : {6106u, 6107u}) {
        AnswerPopupMenus([command](HMENU, UINT, POINT) -> UINT { return command; });
        MouseMove(view, at);
        MouseDown(view, at, MouseButton::Right);
        MouseUp(view, at, MouseButton::Right);
        Pump(100);
    }
    OnModalLoop({});
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"MYMACD - 指标公式说明", L"MYMACD - 修改指标参数"}));
}

}  // namespace
