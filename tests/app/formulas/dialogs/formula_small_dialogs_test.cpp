/*
 * Checks the smaller dialogs around the formula editor: parameter values, the explanation text,
 * the insertion of a function and the context menu of the source box. The dialogs are modal, so
 * each test installs a callback that acts inside the modal loop and compares the results after it
 * returns. Parameter tests also read the store back, and the insertion test writes its own
 * function catalogue to the system folder first.
 */
#include "app/formulas/dialogs/formula_explain_dlg.h"
#include "app/formulas/dialogs/formula_param_dlg.h"
#include "app/formulas/dialogs/tafunc_set_dlg.h"
#include "base/common/xpath.h"
#include "editor_world.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/system.h"

#include <filesystem>
#include <fstream>
#include <limits>

namespace editor_test {
namespace {

class FormulaDialogs : public EditorWorld {
protected:
    // Runs the parameter dialog for `study` with `values`; `drive` acts in it.
    int RunParams(const TAF_StudyPtr& study, const std::vector<double>& values, const std::function<void(CFormulaParamDlg&)>& drive,
                  std::vector<double>* out = nullptr)
    {
        CFormulaParamDlg dlg;
        dlg.SetStudy(study);
        // Set number 3 and this usage are the ones under which the tests later look for stored
        // values.
        dlg.SetParams(values, kUsageKLine, 3);
        dlg.EnableSave();
        OnModalLoop([&](CWnd* d) {
            auto* p = dynamic_cast<CFormulaParamDlg*>(d);
            // The callback may be handed a window other than the parameter dialog; such a window
            // is left alone.
            if (!p) return;
            drive(*p);
            // A result of -1 means that no button has ended the dialog, for example because OK was
            // refused. Ending it here keeps DoModal from waiting forever, and kStillOpen lets the
            // caller tell a refusal from an accepted OK.
            if (p->m_nModalResult == -1) p->EndDialog(kStillOpen);
        });
        const int result = static_cast<int>(dlg.DoModal());
        if (out) *out = dlg.GetParams();
        return result;
    }
    static std::vector<std::wstring> Column(CGridCtrl& grid, int column)
    {
        std::vector<std::wstring> out;
        // Row 0 is the header, so each list starts with the column's title before the values.
        for (int r = 0; r < grid.GetRowCount(); ++r) out.push_back(grid.GetItemText(r, column).GetString());
        return out;
    }
    void WriteCatalogue(const std::string& xml)
    {
        const std::string dir = XPath::GetSysPath(0);
        std::filesystem::create_directories(dir);
        const std::string path = dir + "/TAFunc.xml";
        if (xml.empty()) {
            std::filesystem::remove(path);
            return;
        }
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a dialog can read it.
        std::ofstream(path) << xml;
    }
    // Runs the editor's "函数" with the insert dialog answered by OK after `pick`.
    std::wstring InsertFunction(const std::function<void(CTAFuncSetDlg&)>& pick, std::vector<std::wstring>* categories = nullptr)
    {
        // The handler is set before Run, because pressing the function button opens the insert
        // dialog inside the editor's own modal loop.
        nested = [&](CWnd* d) {
            auto* f = dynamic_cast<CTAFuncSetDlg*>(d);
            if (!f) return;
            if (categories) {
                auto* list = static_cast<CListCtrl*>(f->GetDlgItem(CTAFuncSetDlg::kCategories));
                for (int i = 0; i < list->GetItemCount(); ++i) categories->push_back(list->GetItemText(i, 0).GetString());
            }
            pick(*f);
            Press(f, IDOK);
        };
        std::wstring source;
        Run("", [&](CFormulaEditDlg& e) {
            e.GetSource().SetWindowText(L"A:=;");
            // The selection covers ":=" in "A:=;" and ends at 3. The new text must go in at 3 and
            // leave the selected characters in place.
            e.GetSource().SetSel(1, 3);
            Press(&e, CFormulaEditDlg::kFunction);
            // The text is fetched while the editor is still open, as its controls are gone once
            // Run returns.
            source = Text(&e.GetSource());
        });
        return source;
    }
};

TEST_F(FormulaDialogs, ParameterValuesShowAsIntegersOrDefaults)
{
    // Each parameter lists its name, minimum, maximum and default: N runs from 1 to 10 and starts
    // at 5.
    auto s = formula_test::study("PF", "X:N+M;", kStudyUser, {{"N", 1, 10, 5}, {"M", 0, 100, 50}});
    struct Case {
        std::vector<double> given;
        std::vector<std::wstring> shown;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Fractions are cut off, so 2.7 shows as 2. A list of the wrong length is dropped as a whole,
    // hence {2} shows both defaults. With the right length a bad value is replaced alone: {3e9, 7}
    // shows 5 and 7.
    const Case cases[] = {{{2.7, 30}, {L"值", L"2", L"30"}},
                          {{2}, {L"值", L"5", L"50"}},
                          {{}, {L"值", L"5", L"50"}},
                          // what a damaged parameter file can hold
                          {{nan, 1e300}, {L"值", L"5", L"50"}},
                          {{-1e300, 30}, {L"值", L"5", L"30"}},
                          {{3e9, 7}, {L"值", L"5", L"7"}}};
    for (const Case& c : cases) {
        std::vector<std::wstring> shown;
        RunParams(s, c.given, [&](CFormulaParamDlg& d) { shown = Column(d.GetGrid(), 3); });
        EXPECT_EQ(shown, c.shown);
    }
    std::wstring caption;
    std::vector<std::wstring> restored;
    RunParams(s, {2, 3}, [&](CFormulaParamDlg& d) {
        caption = Text(&d);
        Press(&d, CFormulaParamDlg::kRestore);
        // Restoring goes back to the defaults 5 and 50, not to the 2 and 3 the dialog was opened
        // with.
        restored = Column(d.GetGrid(), 3);
    });
    EXPECT_EQ(caption, L"PF - 修改指标参数");
    EXPECT_EQ(restored, (std::vector<std::wstring>{L"值", L"5", L"50"}));

    std::vector<std::wstring> header;
    RunParams(formula_test::study("NOP", "X:1;"), {}, [&](CFormulaParamDlg& d) {
        header = Column(d.GetGrid(), 0);
        // With no parameters the grid has only its header, and OK must cope with that.
        Press(&d, IDOK);
    });
    EXPECT_EQ(header, std::vector<std::wstring>{L"参数名"});
}

TEST_F(FormulaDialogs, ParameterValuesAreCheckedAndStored)
{
    auto s = formula_test::study("PF", "X:N+M;", kStudyUser, {{"N", 1, 10, 5}, {"M", 0, 100, 50}});
    store().AddStudy(s);
    // These values differ from the defaults, so the last check can tell whether this set was
    // dropped.
    store().SetParams("PF", kUsageIntraday, {2, 2});
    struct Case {
        std::wstring n;
        std::wstring box;
    };
    // 4294967301 is 2^32 + 5. Cut to 32 bits it would become 5 and pass the check, so it must be
    // refused as too large.
    for (const Case& c : {Case{L"11", L"参数N的值不能大于最大值"}, Case{L"0", L"参数N的值不能小于最小值"},
                          Case{L"4294967301", L"参数N的值不能大于最大值"}}) {
        messages.clear();
        EXPECT_EQ(RunParams(s, {}, [&](CFormulaParamDlg& d) {
                      d.GetGrid().SetItemText(1, 3, c.n.c_str());
                      Press(&d, IDOK);
                  }),
                  kStillOpen);
        EXPECT_EQ(messages, std::vector<std::wstring>{c.box});
        std::vector<double> stored;
        store().GetStudyParams("PF", kUsageKLine, stored, 3);
        // A refused OK stores nothing, so the store still answers with the defaults.
        EXPECT_EQ(stored, (std::vector<double>{5, 50}));
    }

    // Typed into the grid; "所有周期" drops the formula's sets and stores under set 0.
    std::vector<double> values;
    EXPECT_EQ(RunParams(s, {}, [&](CFormulaParamDlg& d) {
                  d.GetGrid().EditCell(1, 3);
                  // The value goes in through the cell editor this time, and the return key ends
                  // the edit before OK is pressed.
                  Type(L"7\r");
                  d.CheckDlgButton(CFormulaParamDlg::kAllPeriods, BST_CHECKED);
                  Press(&d, IDOK);
              }, &values),
              IDOK);
    EXPECT_EQ(values, (std::vector<double>{7, 50}));
    std::vector<double> stored;
    EXPECT_TRUE(store().GetStudyParams("PF", kUsageKLine, stored, 0));
    EXPECT_EQ(stored, (std::vector<double>{7, 50}));
    store().GetStudyParams("PF", kUsageIntraday, stored, 0);
    // The intraday set {2, 2} is gone as well, so that usage is back to the defaults.
    EXPECT_EQ(stored, (std::vector<double>{5, 50}));
}

TEST_F(FormulaDialogs, TheReadOnlyExplanationHasNoOkAndCannotBeEdited)
{
    for (bool read_only : {true, false}) {
        CFormulaExplainDlg dlg;
        dlg.SetCaption(L"MACD - 指标公式说明");
        dlg.SetText(L"用法");
        if (read_only) dlg.SetReadOnly();
        bool ok_shown = false, editable = false;
        OnModalLoop([&](CWnd* d) {
            ok_shown = d->GetDlgItem(IDOK)->IsWindowVisible();
            editable = (d->GetDlgItem(CFormulaExplainDlg::kText)->GetStyle() & ES_READONLY) == 0;
            // SetWindowText works even on a read-only edit box, which stops only the user's
            // typing. The old text coming back below therefore shows that OK did not take the
            // box's content over.
            d->GetDlgItem(CFormulaExplainDlg::kText)->SetWindowText(L"改过");
            // OnOK is called directly because the button is hidden in the read-only pass.
            static_cast<CDialog*>(d)->OnOK();
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(ok_shown, !read_only);
        EXPECT_EQ(editable, !read_only);
        EXPECT_EQ(std::wstring(dlg.GetText().GetString()), read_only ? L"用法" : L"改过");
    }
}

TEST_F(FormulaDialogs, InsertFunctionPutsTheChosenFunctionAtTheCaret)
{
    // The file lists "所有函数" third and without functions. The dialog must still show it first and
    // only once, and offer the functions of the other categories in it. P decides the inserted
    // form: MA with 2 gives two blank places, CLOSE with 0 gives the bare name.
    WriteCatalogue(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><CONFIG_V1>"
        "<Category N=\"引用函数\"><Func N=\"均线\" F=\"MA\" P=\"2\"><Desc>简单移动平均</Desc></Func></Category>"
        "<Category N=\"行情函数\"><Func N=\"收盘价\" F=\"CLOSE\" P=\"0\"><Desc>收盘价</Desc></Func></Category>"
        "<Category N=\"所有函数\"></Category><Category N=\"空类\"></Category></CONFIG_V1>");
    std::vector<std::wstring> categories;
    // OK at once takes the first function of "所有函数", at the caret (the selection's end).
    EXPECT_EQ(InsertFunction([](CTAFuncSetDlg&) {}, &categories), L"A:=MA( , );");
    EXPECT_EQ(categories.front(), L"所有函数");
    EXPECT_EQ(std::count(categories.begin(), categories.end(), L"所有函数"), 1);
    EXPECT_EQ(InsertFunction([](CTAFuncSetDlg& f) {
                  static_cast<CListCtrl*>(f.GetDlgItem(CTAFuncSetDlg::kFunctions))->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED,
                                                                                                  LVIS_SELECTED | LVIS_FOCUSED);
              }),
              L"A:=CLOSE;");

    WriteCatalogue("");
    // InsertFunction appends to the list, so the names from the first run have to be removed.
    categories.clear();
    EXPECT_EQ(InsertFunction([](CTAFuncSetDlg&) {}, &categories), L"A:=;");
    EXPECT_TRUE(categories.empty());
}

TEST_F(FormulaDialogs, SourceMenuCopiesPastesDeletesSelectsAndClears)
{
    std::deque<UINT> chosen;
    AnswerPopupMenus([&](HMENU, UINT, POINT) {
        // With no command queued the answer is 0, which stands for a menu closed without a choice.
        const UINT c = chosen.empty() ? 0 : chosen.front();
        if (!chosen.empty()) chosen.pop_front();
        return c;
    });
    std::wstring clipboard, after_paste, after_delete, after_clear;
    long sel_start = -1, sel_end = -1;
    Run("", [&](CFormulaEditDlg& e) {
        CRichEditCtrl& src = e.GetSource();
        auto menu = [&](UINT command) {
            // The command is queued first, because the menu opens and is answered while
            // SendMessage is still running.
            chosen.push_back(command);
            e.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(src.GetSafeHwnd()), MAKELPARAM(20, 20));
        };
        src.SetWindowText(L"AB\r\nCD");
        // The rich edit box counts a line break as one character: A is 0, B is 1, the break 2 and
        // C 3, so the end is 4.
        src.SetSel(1, 4);  // "B", the break, "C"
        menu(CFormulaEditDlg::kMenuCopy);
        if (::OpenClipboard(nullptr)) {
            if (HANDLE h = ::GetClipboardData(CF_UNICODETEXT)) clipboard = static_cast<const wchar_t*>(::GlobalLock(h));
            ::CloseClipboard();
        }
        src.SetSel(0, 0);
        menu(CFormulaEditDlg::kMenuPaste);
        after_paste = Text(&src);
        // The three characters just pasted at the front are selected, so deleting them must bring
        // the original text back.
        src.SetSel(0, 3);
        menu(CFormulaEditDlg::kMenuDelete);
        after_delete = Text(&src);
        menu(CFormulaEditDlg::kMenuSelectAll);
        src.GetSel(sel_start, sel_end);
        menu(CFormulaEditDlg::kMenuClear);
        after_clear = Text(&src);
    });
    EXPECT_EQ(clipboard, L"B\rC");
    // Line breaks in the window text can carry a line feed after the return. Removing it lets the
    // comparison hold for either form.
    auto single_breaks = [](std::wstring t) {
        std::erase(t, L'\n');
        return t;
    };
    EXPECT_EQ(single_breaks(after_paste), L"B\rCAB\rCD");
    EXPECT_EQ(single_breaks(after_delete), L"AB\rCD");
    EXPECT_EQ(sel_start, 0);
    // Only a nonempty selection is required; the exact end is left open.
    EXPECT_GT(sel_end, 0);
    EXPECT_EQ(after_clear, L"");
}

}  // namespace
}  // namespace editor_test
