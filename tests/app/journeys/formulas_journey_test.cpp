// The formulas of a trader's day: the frame's "公式" button opens the formula manager; a new
// formula typed into the editor's fields compiles and is saved to the user's formula file; a
// broken one is refused with a question to go on editing, keeps the editor open until 取消 and
// is not saved. After a restart of the program the new formula is still there: typed into the
// keyboard wizard on the K-line page it becomes a pane of the view.
#include "app/chartviews/ta_view.h"
#include "app/charts/ta_study.h"
#include "app/formulas/dialogs/formula_edit_dlg.h"
#include "app/formulas/dialogs/formula_manager_dlg.h"
#include "app/formulas/store/formula_store.h"
#include "platform/winui/richedit.h"
#include "platform/winui/treectrl.h"
#include "tests/app/journeys/journey_world.h"

#include <fstream>
#include <iterator>

using namespace qen::winui::testing;

namespace {

std::wstring text_of(CWnd* wnd)
{
    CString text;
    wnd->GetWindowText(text);
    std::wstring out = text.GetString();
    std::erase(out, L'\r');
    return out;
}

HTREEITEM child_named(CTreeCtrl& tree, HTREEITEM parent, const std::wstring& text)
{
    for (HTREEITEM i = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i))
        if (tree.GetItemText(i).GetString() == text) return i;
    return nullptr;
}

// A click on a shown item's label.
bool click_tree_item(CTreeCtrl& tree, HTREEITEM item)
{
    CRect label;
    if (!item || !tree.GetItemRect(item, &label, TRUE)) return false;
    Click(&tree, label.CenterPoint());
    Pump(100);
    return tree.GetSelectedItem() == item;
}

std::string user_formula_file()
{
    std::ifstream in(frame_test::single<TAF_Manager>().GetFolder() + "/UserTA.taf", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool shows_formula(CTAView* view, const std::string& name)
{
    for (int i = 0; i < view->GetWindowCount(); ++i)
        if (view->GetPane(i)->GetFormulaName(0) == name) return true;
    return false;
}

class FormulasJourney : public journey::journey_world {
protected:
    static void click_item(CWnd* dialog, int id) { click_middle(dialog->GetDlgItem(id)); }

    CTAView* kline_page()
    {
        click_navigation(4403);
        return wait_for_view<CTAView>([](CTAView* v) { return v->GetDataSize() > 0; });
    }

    struct Edit {
        Edit(std::wstring n, std::wstring s) : name(std::move(n)), source(std::move(s)) {}
        std::wstring name, source;
        std::wstring typed_name, typed;
        bool closed = false, cancelled = false;
    };

    // Types the formula's name and source into the editor's fields and clicks OK; an editor
    // still open afterwards is cancelled with its 取消 button.
    void write_formula(CFormulaEditDlg* editor, Edit& edit)
    {
        click_item(editor, CFormulaEditDlg::kName);
        type_keys(edit.name);
        edit.typed_name = text_of(editor->GetDlgItem(CFormulaEditDlg::kName));
        click_middle(&editor->GetSource());
        type_keys(edit.source);
        edit.typed = text_of(&editor->GetSource());
        const HWND window = editor->GetSafeHwnd();
        click_item(editor, IDOK);
        edit.closed = !::IsWindow(window) || editor->m_nModalResult != -1;
        if (edit.closed) return;
        shot("formula-editor-error.png", editor);
        click_item(editor, IDCANCEL);
        edit.cancelled = !::IsWindow(window) || editor->m_nModalResult == IDCANCEL;
    }
};

TEST_F(FormulasJourney, ANewFormulaIsSavedKeptOverARestartAndShownAsAPaneABrokenOneIsNot)
{
    ASSERT_TRUE(start());
    ASSERT_NE(kline_page(), nullptr);

    Edit good{L"MYMA", L"MYMA:MA(C,7);"}, broken{L"BROKEN", L"BROKEN:NOSUCH(C);"};
    std::vector<Edit*> edits = {&good, &broken};
    size_t next = 0;
    std::wstring caption;
    bool group_clicked = false;
    OnModalLoop([&](CWnd* d) {
        if (auto* editor = dynamic_cast<CFormulaEditDlg*>(d); editor && next < edits.size()) {
            write_formula(editor, *edits[next++]);
            return;
        }
        auto* manager = dynamic_cast<CFormulaManagerDlg*>(d);
        if (!manager) {
            ADD_FAILURE() << "an unexpected dialog: " << XStr::GBK2UTF8(XStr::UNC2ASC(text_of(d).c_str()));
            static_cast<CDialog*>(d)->EndDialog(IDCANCEL);
            return;
        }
        caption = text_of(manager);
        shot("formula-manager.png", manager);
        CTreeCtrl& tree = manager->GetTree();
        group_clicked = click_tree_item(tree, child_named(tree, child_named(tree, nullptr, L"技术指标"), L"趋势型"));
        click_item(manager, CFormulaManagerDlg::kNew);
        click_item(manager, CFormulaManagerDlg::kNew);
        click_item(manager, IDCANCEL);
    });
    press_title_button(1101);
    // The button posts its command: the manager opens at the next pump.
    PumpUntil([&] { return !caption.empty(); }, 30000);
    OnModalLoop({});
    Pump(200);

    EXPECT_EQ(caption, L"公式管理器");
    EXPECT_TRUE(group_clicked) << "the formula group 趋势型 is chosen with a click";
    ASSERT_EQ(next, 2u) << "both formulas were written";
    for (const Edit* edit : edits) {
        EXPECT_EQ(edit->typed_name, edit->name) << "typed into the name field";
        EXPECT_EQ(edit->typed, edit->source) << "typed into the source";
    }
    EXPECT_TRUE(good.closed) << "the editor closes on a formula that compiles";
    EXPECT_FALSE(broken.closed) << "the editor stays open on a compile error";
    EXPECT_TRUE(broken.cancelled) << "取消 closes it";
    ASSERT_EQ(boxes.size(), 2u) << "asked to go on editing the broken formula, then whether to leave it unsaved";
    EXPECT_EQ(boxes[0].text, L"指标编译失败，是否继续编辑指标代码？");
    EXPECT_EQ(boxes[1].text, L"指标已被修改, 确定不保存退出么？");
    const std::string saved = user_formula_file();
    EXPECT_NE(saved.find("MYMA"), std::string::npos) << "saved to the user's formula file";
    EXPECT_EQ(saved.find("BROKEN"), std::string::npos) << "the broken formula is not saved";

    boxes.clear();
    ASSERT_TRUE(restart());
    CTAView* view = kline_page();
    ASSERT_NE(view, nullptr);
    TAF_StudyPtr kept, lost;
    EXPECT_TRUE(frame_test::single<TAF_Manager>().FindStudy("MYMA", kept));
    EXPECT_FALSE(frame_test::single<TAF_Manager>().FindStudy("BROKEN", lost));
    EXPECT_TRUE(has_focus(view)) << "the K-line view takes what is typed";
    CListBox* found = wizard_for(L"MYMA");
    ASSERT_NE(found, nullptr) << "the wizard lists the kept formula";
    KeyPress(VK_RETURN, L"\r");
    EXPECT_TRUE(PumpUntil([view] { return shows_formula(view, "MYMA"); }, 20000)) << "a pane of the K-line view";
    shot("kline-formula-pane.png");
}

}  // namespace
