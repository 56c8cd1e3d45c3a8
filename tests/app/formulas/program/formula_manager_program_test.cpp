// The formula manager in the running program, as a user reaches it: logged in against the
// loopback server, on the "技术分析" page the frame's "公式" command opens "公式管理器"; a new
// formula under 技术指标/趋势型 is written in the editor, exported to User/mine.rch, deleted and
// imported again, then previewed on the K-line view. The manager (tab 公式组) and the import
// dialog are saved as pictures (into $QEN_SCREENSHOT_DIR when set, to be looked at).
#include "app/chartviews/ta_view.h"
#include "app/charts/ta_study.h"
#include "app/formulas/dialogs/formula_edit_dlg.h"
#include "app/formulas/dialogs/formula_export_dlg.h"
#include "app/formulas/dialogs/formula_manager_dlg.h"
#include "app/formulas/store/formula_store.h"
#include "app/pages/main_control_bar.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "tests/app/chartviews/journey_steps.h"
#include "tests/app/shell/frame/online_frame_world.h"

#include <cstdlib>
#include <filesystem>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

using FormulaManagerProgram = online_frame_world;

std::string ManagerPicture(const temp_folder& tree, const char* name)
{
    const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
    return dir ? std::string(dir) + "/" + name : tree / name;
}

void PressButton(CWnd* dialog, int id)
{
    // Sends what a real click would send, including the button's handle. The call returns after
    // the command is handled, and therefore after a modal dialog it opens has closed.
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(dialog->GetDlgItem(id)->GetSafeHwnd()));
}

HTREEITEM ChildNamed(CTreeCtrl& tree, HTREEITEM parent, const std::wstring& text)
{
    // Looks at one level only: the children of `parent`, or the top level when it is null. Deeper
    // items are reached by nesting calls, and null is returned when no text matches exactly.
    for (HTREEITEM i = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i))
        if (tree.GetItemText(i).GetString() == text) return i;
    return nullptr;
}

TEST_F(FormulaManagerProgram, NewFormulaExportedDeletedImportedAndPreviewed)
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

    const std::string file = XPath::GetUserPath() + "/mine.rch";
    std::filesystem::create_directories(XPath::GetUserPath());
    // A file left from an earlier run could make the import succeed without the export having
    // written anything.
    std::filesystem::remove(file);
    // The same path answers the save dialog of the export and the open dialog of the import, so
    // the formula makes a round trip through one file.
    AnswerFileDialogs([&](FileDialogCall& call) {
        call.file_name = qen::text::utf8_to_wide(file);
        return true;
    });
    std::vector<std::wstring> boxes;
    // OK lets the manager go on after each message box; the texts are kept so that the reported
    // counts can be checked at the end.
    AnswerMessageBoxes([&](const MessageBoxCall& call) {
        boxes.push_back(call.text);
        return IDOK;
    });
    std::wstring caption, selected_after_new, after_import;
    bool manager_picture = false, import_picture = false, deleted = false;
    // The manager branch at the bottom drives the whole scenario. Its buttons open further dialogs
    // inside PressButton, for which this handler is entered again and takes one of the upper
    // branches before the manager's step continues.
    OnModalLoop([&](CWnd* d) {
        if (auto* e = dynamic_cast<CFormulaEditDlg*>(d)) {
            e->GetDlgItem(CFormulaEditDlg::kName)->SetWindowText(L"MINE");
            // A single output line, M5, the average of the last five closes, which is enough to
            // compile and draw.
            e->GetSource().SetWindowText(L"M5:MA(CLOSE,5);");
            PressButton(e, IDOK);
            // Ends the editor if OK did not, so that a failed save shows up in the checks instead
            // of blocking the manager.
            if (e->m_nModalResult == -1) e->EndDialog(IDCANCEL);
            return;
        }
        // Export and import share this dialog class and differ by caption, which is why the
        // picture is taken only under the import title.
        if (auto* x = dynamic_cast<CFormulaExportDlg*>(d)) {
            PressButton(x, CFormulaExportDlg::kSelectAll);
            CString title;
            x->GetWindowText(title);
            if (title == L"导入指标公式") {
                Pump(100);
                import_picture = SaveScreenshot(x, ManagerPicture(tree, "64-formula-import.png"));
            }
            PressButton(x, IDOK);
            return;
        }
        auto* m = dynamic_cast<CFormulaManagerDlg*>(d);
        if (!m) {
            static_cast<CDialog*>(d)->EndDialog(IDCANCEL);
            return;
        }
        CString text;
        m->GetWindowText(text);
        caption = text.GetString();
        Pump(100);
        manager_picture = SaveScreenshot(m, ManagerPicture(tree, "64-formula-manager.png"));
        CTreeCtrl& t = m->GetTree();
        // The group is selected first because the new formula is placed under the selected group.
        t.SelectItem(ChildNamed(t, ChildNamed(t, nullptr, L"技术指标"), L"趋势型"));
        PressButton(m, CFormulaManagerDlg::kNew);
        selected_after_new = t.GetItemText(t.GetSelectedItem()).GetString();
        PressButton(m, CFormulaManagerDlg::kExport);
        // Runs after the export, so the file is the one source from which the import can bring
        // MINE back.
        PressButton(m, CFormulaManagerDlg::kDelete);
        TAF_StudyPtr gone;
        deleted = !single<TAF_Manager>().FindStudy("MINE", gone);
        PressButton(m, CFormulaManagerDlg::kImport);
        // The item is looked up again by its label, since the one that existed before the deletion
        // is gone. The suffix marks a user formula.
        HTREEITEM back = ChildNamed(t, ChildNamed(t, ChildNamed(t, nullptr, L"技术指标"), L"趋势型"), L"MINE (用户)");
        after_import = back ? t.GetItemText(back).GetString() : L"";
        t.SelectItem(back);
        PressButton(m, CFormulaManagerDlg::kPreview);
        m->EndDialog(IDCANCEL);
    });
    // 1101 is the frame's "公式" command. The manager is modal, so the steps above have finished
    // when this returns.
    main->SendMessage(WM_COMMAND, 1101, 0);
    OnModalLoop({});
    // The preview puts the formula on the pane its kind asks for (a new formula draws in a sub-chart).
    const auto shown = [view] {
        // The pane is not known beforehand, so each window of the chart is searched for the
        // formula.
        for (int i = 0; i < view->GetWindowCount(); ++i)
            if (view->GetPane(i)->GetFormulaName(0) == "MINE") return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil(shown, 20000));
    Pump(300);
    EXPECT_TRUE(SaveScreenshot(main, ManagerPicture(tree, "64-kline-mine.png")));

    EXPECT_EQ(caption, L"公式管理器");
    EXPECT_TRUE(manager_picture);
    EXPECT_TRUE(import_picture);
    EXPECT_EQ(selected_after_new, L"MINE (用户)");
    EXPECT_TRUE(deleted);
    EXPECT_EQ(after_import, L"MINE (用户)");
    // The count of 1 shows that selecting everything offered took in just the new formula.
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), L"成功导出1个指标公式到 " + qen::text::utf8_to_wide(file)), boxes.end());
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), L"成功导入1个指标公式"), boxes.end());
}

}  // namespace
