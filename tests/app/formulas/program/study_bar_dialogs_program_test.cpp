// The K-line view's indicator bar dialogs in the running program, as a user reaches them: logged
// in against the loopback server, on the "技术分析" page the MACD sub-pane is made active and
// "设置副图指标显示输出" chosen: a line hidden there is stored and saved; then
// "模板管理" opens a template, which the chart takes; the formula bar's "设置指标" adds a button.
// The first two dialogs are saved as pictures (into
// $QEN_SCREENSHOT_DIR when set, to be looked at).
#include "app/chartviews/ta_view.h"
#include "app/charts/ta_study.h"
#include "app/config/config.h"
#include "app/charts/pane_quick_bar.h"
#include "app/formulas/dialogs/study_set_dlg.h"
#include "app/formulas/dialogs/study_tree.h"
#include "app/formulas/dialogs/ta_showhide_dlg.h"
#include "app/formulas/dialogs/ta_template_dlg.h"
#include "app/formulas/store/formula_store.h"
#include "app/formulas/templates/template_manager.h"
#include "app/pages/main_control_bar.h"
#include "base/common/xstr.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/treectrl.h"
#include "tests/app/chartviews/journey_steps.h"
#include "tests/app/shell/frame/online_frame_world.h"

#include <boost/make_shared.hpp>

#include <cstdlib>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

using StudyBarDialogsProgram = online_frame_world;

std::string DialogPicture(const temp_folder& tree, const char* name)
{
    const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
    return dir ? std::string(dir) + "/" + name : tree / name;
}

// Makes the pane active as a right click on its title does (its menu dismissed), then gives the
// view `command` as its context menu gives a chosen item.
void PaneCommand(CTAView* view, XWTAStudy* pane, UINT command)
{
    AnswerPopupMenus([](HMENU, UINT, POINT) -> UINT { return 0; });
    CRect title(pane->GetTitleRect());
    const CPoint at(title.left + 8, title.CenterPoint().y);
    MouseMove(view, at);
    MouseDown(view, at, MouseButton::Right);
    MouseUp(view, at, MouseButton::Right);
    Pump(100);
    view->SendMessage(WM_COMMAND, command, 0);
    Pump(200);
}

TEST_F(StudyBarDialogsProgram, OutputDisplayAndTemplateManagerFromTheKLineView)
{
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    Pump(500);
    CMainControlBar* nav = main->GetNavigationBar();
    Click(nav, nav->FindButton(4403)->rect.CenterPoint());
    Pump(200);
    CTAView* view = journey::ViewOfPage<CTAView>(main);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([view] { return view->GetDataSize() > 0; }, 20000));
    ASSERT_TRUE(PumpUntil([view] { return !view->IsCalcPending(0) && !view->IsCalcPending(2); }, 20000));
    Pump(300);
    XWTAStudy* pane = view->GetPane(2);
    ASSERT_EQ(pane->GetFormulaName(0), "MACD");

    // 6118 on the MACD pane: the first output line unchecked and kept hidden.
    std::vector<std::wstring> outputs;
    bool display_picture = false;
    OnModalLoop([&](CWnd* d) {
        auto* show = dynamic_cast<CTAShowHideDlg*>(d);
        if (!show) return;
        CListCtrl& list = show->GetOutputs();
        for (int i = 0; i < list.GetItemCount(); ++i) outputs.push_back(list.GetItemText(i, 0).GetString());
        if (list.GetItemCount() > 0) list.SetCheck(0, FALSE);
        Pump(100);
        display_picture = SaveScreenshot(show, DialogPicture(tree, "64-output-display.png"));
        show->SendMessage(WM_COMMAND, IDOK, 0);
    });
    PaneCommand(view, pane, 6118);
    OnModalLoop({});
    EXPECT_TRUE(display_picture);
    ASSERT_FALSE(outputs.empty());
    std::vector<int32_t> hidden;
    EXPECT_TRUE(single<TAF_Manager>().GetDrawHide("MACD", hidden));
    EXPECT_EQ(hidden, std::vector<int32_t>{0});

    // 6114: a template opened puts its formulas on the chart's windows.
    auto tmpl = boost::make_shared<TAF_Template>();
    tmpl->name = "KDJ+RSI";
    tmpl->windowFormulas = {view->GetPane(0)->GetFormulaName(0), "KDJ", "RSI"};
    ASSERT_TRUE(single<TAF_TemplateManager>().AddTemplate(tmpl));
    bool template_picture = false;
    OnModalLoop([&](CWnd* d) {
        auto* manager = dynamic_cast<CTATemplateDlg*>(d);
        if (!manager) return;
        CListCtrl& list = manager->GetList();
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItemText(i, 0) == L"KDJ+RSI") list.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        Pump(100);
        template_picture = SaveScreenshot(manager, DialogPicture(tree, "64-template-manager.png"));
        manager->SendMessage(WM_COMMAND, IDOK, 0);
    });
    PaneCommand(view, pane, 6114);
    OnModalLoop({});
    EXPECT_TRUE(template_picture);
    EXPECT_EQ(view->GetTemplateName(), "KDJ+RSI");
    EXPECT_EQ(view->GetPane(1)->GetFormulaName(0), "KDJ");
    EXPECT_EQ(view->GetPane(2)->GetFormulaName(0), "RSI");

    // Formula-bar entry 5 on page 0: "设置指标"; a formula the bar lacks is added and the rebuilt
    // bar shows it as the user's button.
    ASSERT_EQ(view->GetQuickBarPage(), 0);
    CQuickBarConfig& row = single<CConfig>().GetQuickBarConfig();
    std::string added;
    OnModalLoop([&](CWnd* d) {
        auto* set = dynamic_cast<CStudySetDlg*>(d);
        if (!set) return;
        CTreeCtrl& tree = set->GetTree();
        for (HTREEITEM group = tree.GetRootItem(); group && added.empty(); group = tree.GetNextSiblingItem(group))
            for (HTREEITEM item = tree.GetChildItem(group); item && added.empty(); item = tree.GetNextSiblingItem(item))
                if (const TAF_StudyInfo* study = StudyOfTreeItem(tree, item); study && row.FindItemCmd(study->name, 0) == 0) {
                    added = study->name;
                    tree.SelectItem(item);
                }
        set->SendMessage(WM_COMMAND, MAKEWPARAM(CStudySetDlg::kAdd, BN_CLICKED), 0);
        set->SendMessage(WM_COMMAND, IDOK, 0);
    });
    view->OnQuickBarCommand(5);
    OnModalLoop({});
    ASSERT_FALSE(added.empty());
    const int32_t cmd = row.FindItemCmd(added, 0);
    EXPECT_GE(cmd, 1000);
    EXPECT_EQ(view->GetFormulaBar()->GetItemText(cmd), XStr::ASC2UNC(added));
}

}  // namespace
