/*
 * Drives the formula edit dialog as a user would and checks what reaches the screen, the formula
 * store and the target window. A typical case fills the store, queues input and message-box
 * answers, and calls Run with a lambda that acts inside the modal dialog. Results seen there go
 * into locals and are compared once Run returns its end code. The scripted queues and the recorded
 * messages, asked titles and posted notifications live in the fixture for a whole test, so later
 * steps reset those they check afresh. Answers must be queued before Run, because the password box
 * comes up before the lambda gets control.
 */
#include "app/formulas/dialogs/formula_dlg_text.h"
#include "app/formulas/dialogs/formula_setting_dlg.h"
#include "editor_world.h"

#include <filesystem>

namespace editor_test {
namespace {

// Reads the colour of one character by selecting it alone, since the character format is taken
// from the selection. The caller's selection is put back, but the moves can still scroll the
// control, so scroll positions must be read before calling this.
COLORREF ColourAt(CRichEditCtrl& edit, long position)
{
    long start = 0, end = 0;
    edit.GetSel(start, end);
    edit.SetSel(position, position + 1);
    CHARFORMAT2 format{};
    // The control tells the format structures apart by their size, so this must be set before the
    // query.
    format.cbSize = sizeof(format);
    edit.GetSelectionCharFormat(format);
    edit.SetSel(start, end);
    return format.crTextColor;
}

// A password-protected user formula with two parameters, each given as name, minimum, maximum and
// default. The fields filled in below have distinct values, so a save or rename that loses one of
// them shows up. Opening it takes the answer "pw" in the input queue.
TAF_StudyPtr Macd()
{
    auto s = formula_test::study("MYF", "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);", kStudyUser | kStudySubChart,
                                 {{"SHORT", 2, 200, 12}, {"LONG", 2, 200, 26}});
    s->password = "pw";
    s->auxValues = {1.5, 2.5};
    s->reserved1 = 7;
    s->reserved2 = 9;
    return s;
}

class FormulaEditor : public EditorWorld {};

TEST_F(FormulaEditor, TypedSourceIsCapitalisedAndColouredWhilePanelFieldsKeepTheirCase)
{
    std::wstring source, version, password;
    std::vector<COLORREF> colours;
    Run("", [&](CFormulaEditDlg& e) {
        e.GetSource().SetFocus();
        Type(L"ma(close,5)");
        source = Text(&e.GetSource());
        // In "MA(CLOSE,5)" these are "M" at 0, "(" at 2, "C" at 3, "5" at 9 and ")" at 10: names
        // are blue, the number orange and the punctuation black.
        for (long at : {0L, 2L, 3L, 9L, 10L}) colours.push_back(ColourAt(e.GetSource(), at));
        // Emptied first, so that the text read back is just what was typed.
        e.GetPanel().GetDlgItem(CFormulaSettingDlg::kVersion)->SetWindowText(L"");
        e.GetPanel().GetDlgItem(CFormulaSettingDlg::kVersion)->SetFocus();
        Type(L"v1a");
        version = Text(e.GetPanel().GetDlgItem(CFormulaSettingDlg::kVersion));
        e.GetPanel().CheckDlgButton(CFormulaSettingDlg::kProtect, BST_CHECKED);
        // CheckDlgButton sets the mark without a notification, so the click is sent by hand for
        // the panel to react before the password is typed.
        e.GetPanel().SendMessage(WM_COMMAND, MAKEWPARAM(CFormulaSettingDlg::kProtect, BN_CLICKED), 0);
        e.GetPanel().GetDlgItem(CFormulaSettingDlg::kPassword)->SetFocus();
        Type(L"abc");
        password = Text(e.GetPanel().GetDlgItem(CFormulaSettingDlg::kPassword));
    });
    EXPECT_EQ(source, L"MA(CLOSE,5)");
    EXPECT_EQ(colours, (std::vector<COLORREF>{RGB(0, 0, 255), RGB(0, 0, 0), RGB(0, 0, 255), RGB(255, 128, 0), RGB(0, 0, 0)}));
    EXPECT_EQ(version, L"v1a");
    EXPECT_EQ(password, L"abc");
}

TEST_F(FormulaEditor, RecolouringKeepsSelectionAndScrollAndIsNoChange)
{
    store().AddStudy(formula_test::study("LONGF", ""));
    std::wstring text = L"A:=MA(CLOSE,5);\r\n{note}\r\nX:COLORRED+'s';\r\n";
    for (int i = 0; i < 300; ++i) text += L"B:=1;\r\n";
    std::vector<COLORREF> line3;
    long start = 0, end = 0;
    int first_line = -1;
    // Starts as true so that the check after the run fails if the lambda never reaches the
    // assignment.
    bool modified = true;
    Run("LONGF", [&](CFormulaEditDlg& e) {
        CRichEditCtrl& src = e.GetSource();
        // With the event mask at 0 the control sends no change notice for this fill, so it does
        // not count as an edit. ENM_CHANGE is switched on again before the recolouring, whose own
        // effect on IsModified is what gets tested.
        src.SendMessage(EM_SETEVENTMASK, 0, 0);
        src.SetWindowText(text.c_str());
        src.SetEventMask(ENM_CHANGE);
        src.LineScroll(200 - src.GetFirstVisibleLine());
        const int at = src.LineIndex(205);
        // The selection sits five lines below the top of the view, well away from the start of the
        // text, so a recolouring that leaves the caret or the view elsewhere is noticed.
        src.SetSel(at, at + 3);
        e.ColorizeFormula();
        modified = e.IsModified();
        src.GetSel(start, end);
        EXPECT_EQ(start, at);
        EXPECT_EQ(end, at + 3);
        first_line = src.GetFirstVisibleLine();
        // Line 1 ":=" at 1, line 2 the comment from 16, line 3 from 23: "X", ":", "COLORRED", "+", the string.
        for (long p : {1L, 16L, 23L, 24L, 25L, 33L, 34L}) line3.push_back(ColourAt(src, p));
    });
    EXPECT_FALSE(modified);
    EXPECT_EQ(first_line, 200);
    EXPECT_EQ(line3, (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 0), RGB(255, 0, 0), RGB(160, 0, 160),
                                             RGB(255, 0, 0), RGB(163, 21, 21)}));
}

TEST_F(FormulaEditor, CompileShowsTheFailingStatementAfterAChineseCommentAndStoresNothing)
{
    store().AddStudy(formula_test::study("CF", "X:CLOSE;"));
    struct Case {
        std::wstring source;
        std::wstring pane_starts;
        std::wstring pane_holds;
        std::vector<std::wstring> boxes;
    };
    // The three cases are an empty source, which gives a message box, a failing statement and a
    // good one, which write to the pane. The two characters in the comment take four bytes in GBK,
    // so mixing byte offsets with character offsets would cut out the wrong piece of the source.
    const Case cases[] = {
        {L"", L"", L"", {L"指标内容为空"}},
        {L"{注释}A:=CLOSE;\r\nB:=NOSUCH(A);", L"编译失败!\n语句: ", L"NOSUCH", {}},
        {L"{注释}A:=MA(CLOSE,5);", L"编译成功", L"编译成功", {}},
    };
    for (const Case& c : cases) {
        messages.clear();
        std::wstring pane;
        Run("CF", [&](CFormulaEditDlg& e) {
            e.GetSource().SetWindowText(c.source.c_str());
            Press(&e, CFormulaEditDlg::kCompile);
            pane = Text(e.GetDlgItem(CFormulaEditDlg::kMessages));
            // The expected texts break lines with a bare line feed, so carriage returns are
            // dropped before comparing.
            std::erase(pane, L'\r');
        });
        EXPECT_EQ(messages, c.boxes);
        // Compares only as much of the pane as the expected start is long. For the empty source
        // both expected texts are empty, so this check and the next hold for any pane content.
        EXPECT_EQ(pane.substr(0, c.pane_starts.size()), c.pane_starts);
        EXPECT_NE(pane.find(c.pane_holds), std::wstring::npos) << pane;
        EXPECT_EQ(pane.find(L"注释"), std::wstring::npos) << pane;
        // Compiling works on the text in the editor; the stored source must still be the one added
        // at the top.
        EXPECT_EQ(Find("CF")->source, "X:CLOSE;");
    }
}

TEST_F(FormulaEditor, ErrorPiecesAreClampedAndKeepDoubleByteCharactersWhole)
{
    const std::string text = "A" + gbk("注释") + "BC";  // bytes: A, 4 of two characters, B, C
    struct Case {
        int64_t start, length;
        std::string piece;
    };
    // A cut inside a character widens to take in all of it. Start 2, length 2 covers bytes 2 and
    // 3, the second half of one character and the first half of the next, so both come back whole.
    // A negative start becomes 0 with the length kept: -5, 2 covers bytes 0 and 1 and widens to
    // "A" plus one character. A length past the end stops there, and a start past the end or a
    // zero length gives nothing.
    const Case cases[] = {
        {0, 1, "A"},  {1, 2, gbk("注")}, {2, 1, gbk("注")}, {2, 2, gbk("注释")}, {5, 99, "BC"},
        {-5, 2, "A" + gbk("注")}, {40, 3, ""}, {3, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SliceDoubleByteText(text, c.start, c.length), c.piece) << c.start << "," << c.length;
}

TEST_F(FormulaEditor, ParameterRowsAreCheckedAndARefusalKeepsTheStoredFormula)
{
    const auto original = Macd();
    store().AddStudy(original);
    struct Case {
        std::vector<std::wstring> row;
        std::wstring box;
    };
    // Cells are name, minimum, maximum, default. The last two rows expect what the low 32 bits
    // give: 99999999999 becomes 1215752191, still above 10, and 4294967297 becomes 1, which is not
    // above the minimum of 1.
    const Case cases[] = {
        {{L"N", L"1", L"1", L"1"}, L"参数N的最大值不能小于等于最小值"},
        {{L"N", L"1", L"10", L"11"}, L"参数N的默认值不能大于最大值"},
        {{L"N", L"5", L"10", L"4"}, L"参数N的默认值不能小于最小值"},
        {{L"N", L"1", L"10", L"99999999999"}, L"参数N的默认值不能大于最大值"},
        {{L"N", L"1", L"4294967297", L"2"}, L"参数N的最大值不能小于等于最小值"},
    };
    for (const Case& c : cases) {
        messages.clear();
        // One password for each run, because opening the protected formula consumes it.
        inputs = {L"pw"};
        const int result = Run("MYF", [&](CFormulaEditDlg& e) {
            // Row 0 is the heading and the two existing parameters fill rows 1 and 2, so row 3 is
            // the first free one.
            SetRow(e, 3, c.row);
            Press(&e, IDOK);
        });
        EXPECT_EQ(result, kStillOpen);
        EXPECT_EQ(messages, std::vector<std::wstring>{c.box});
        // Compares pointers: the store must still hold the very object that was added, not an
        // equal copy.
        EXPECT_EQ(Find("MYF"), original);
        EXPECT_EQ(Find("MYF")->params.size(), 2u);
        EXPECT_EQ(Find("MYF")->password, "pw");
    }
}

TEST_F(FormulaEditor, SavingAnExistingFormulaReplacesItAndTellsTheTarget)
{
    MakeTarget();
    store().AddStudy(Macd());
    // Two values chosen by the user for the two parameters. They differ from the defaults 12 and
    // 26, so the later check can tell whether they were dropped.
    store().SetParams("MYF", kUsageKLine, {5, 6});
    inputs = {L"pw"};
    const int result = Run(
        "MYF",
        [&](CFormulaEditDlg& e) {
            SetRow(e, 3, {L"M", L"1", L"9", L"3"});
            SetRow(e, 5, {L"", L"1", L"2", L"1"});  // a blank row is skipped
            e.GetSource().SetWindowText(L"DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG)+M;");
            Press(&e, IDOK);
        },
        &target);
    // The notice to the target is posted, not sent, so the queue must run before looking at what
    // was received.
    Pump();
    ASSERT_EQ(result, IDOK);
    const auto stored = Find("MYF");
    EXPECT_EQ(saved, stored);
    ASSERT_EQ(stored->params.size(), 3u);
    EXPECT_EQ(stored->params[2].name, "M");
    EXPECT_EQ(stored->password, "pw");
    EXPECT_EQ(stored->auxValues, (std::vector<double>{1.5, 2.5}));
    std::vector<double> values;
    EXPECT_TRUE(store().GetStudyParams("MYF", kUsageKLine, values));  // a new parameter count drops the sets
    EXPECT_EQ(values, (std::vector<double>{12, 26, 3}));
    EXPECT_EQ(target.received, (std::vector<std::pair<int, std::string>>{{8, "MYF"}}));
    // A restart reads it back.
    store().LoadStudies();
    ASSERT_TRUE(Find("MYF"));
    EXPECT_EQ(Find("MYF")->source, "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG)+M;");
}

TEST_F(FormulaEditor, SixteenParametersAreSavedAndCompiled)
{
    std::string source = "X:";
    // Builds "X:P0+P1+...+P15;", which uses each of the sixteen parameters, so the compile depends
    // on all the rows having been taken over.
    for (int i = 0; i < 16; ++i) source += "P" + std::to_string(i) + (i < 15 ? "+" : ";");
    const int result = Run("", [&](CFormulaEditDlg& e) {
        SetText(e, CFormulaEditDlg::kName, L"SIXTEEN");
        e.GetSource().SetWindowText(XStr::ASC2UNC(source));
        // Parameter i goes to row i + 1 with i as its default, so a shifted or lost row changes
        // the default checked for P15.
        for (int i = 0; i < 16; ++i) SetRow(e, i + 1, {L"P" + std::to_wstring(i), L"0", L"100", std::to_wstring(i)});
        Press(&e, IDOK);
    });
    ASSERT_EQ(result, IDOK);
    ASSERT_EQ(Find("SIXTEEN")->params.size(), 16u);
    EXPECT_EQ(Find("SIXTEEN")->params[15].defaultValue, 15);
    TAF_CompileResultPtr compiled;
    EXPECT_TRUE(store().GetCompileResult("SIXTEEN", compiled));
}

TEST_F(FormulaEditor, NamesRenamesAndSaveAs)
{
    MakeTarget();
    store().AddStudy(formula_test::study("TAKEN", "X:1;"));
    auto sys = formula_test::study("SYSF", "X:CLOSE;", kStudySystem | kStudySubChart);
    sys->auxValues = {4};
    sys->reserved1 = 3;
    store().AddStudy(sys);
    store().AddStudy(Macd());

    // Empty and taken names of a new formula.
    for (const auto& c : {std::pair<std::wstring, std::wstring>{L"  ", L"指标名称不能为空"},
                          {L"TAKEN", L"'TAKEN'指标已经存在，请修改指标名称，重新保存！"}}) {
        const std::wstring& name = c.first;
        const std::wstring& box = c.second;
        messages.clear();
        // A refused name leaves the dialog open, which Run reports as kStillOpen.
        EXPECT_EQ(Run("", [&](CFormulaEditDlg& e) {
                      SetText(e, CFormulaEditDlg::kName, name);
                      e.GetSource().SetWindowText(L"X:1;");
                      Press(&e, IDOK);
                  }),
                  kStillOpen);
        EXPECT_EQ(messages, std::vector<std::wstring>{box});
    }

    // A rename adds the new name, removes the old one and posts nothing; the record's hidden
    // fields go along.
    inputs = {L"pw"};
    EXPECT_EQ(Run("MYF", [&](CFormulaEditDlg& e) {
                  SetText(e, CFormulaEditDlg::kName, L"MYF2");
                  Press(&e, IDOK);
              }, &target),
              IDOK);
    Pump();
    EXPECT_FALSE(Find("MYF"));
    ASSERT_TRUE(Find("MYF2"));
    EXPECT_EQ(Find("MYF2")->auxValues, (std::vector<double>{1.5, 2.5}));
    EXPECT_EQ(Find("MYF2")->reserved2, 9u);
    EXPECT_TRUE(target.received.empty());

    // "另存为": the current name is refused, a new one adds a second formula; the copy of a
    // shipped formula is the user's own.
    messages.clear();
    // One name for each press of the button: the first is the current name and is refused with the
    // editor still open, the second ends the run with IDOK.
    inputs = {L"SYSF", L"MINE"};
    EXPECT_EQ(Run("SYSF", [&](CFormulaEditDlg& e) {
                  Press(&e, CFormulaEditDlg::kSaveAs);
                  Press(&e, CFormulaEditDlg::kSaveAs);
              }, &target),
              IDOK);
    Pump();
    EXPECT_EQ(messages, std::vector<std::wstring>{L"请重新输入指标名称！"});
    // The list was not cleared since the start of the test: the password title comes from the
    // rename run, the other two from the two presses here.
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"密码输入窗口", L"另存为", L"另存为"}));
    EXPECT_EQ(Find("SYSF"), sys);
    ASSERT_TRUE(Find("MINE"));
    // Masks out the two origin bits and expects only the user bit, whatever chart flags the copy
    // carries.
    EXPECT_EQ(Find("MINE")->flags & (kStudySystem | kStudyUser), static_cast<uint32_t>(kStudyUser));
    EXPECT_EQ(Find("MINE")->auxValues, std::vector<double>{4});
    EXPECT_EQ(Find("MINE")->reserved1, 3);
    EXPECT_EQ(saved, Find("MINE"));
    EXPECT_TRUE(target.received.empty());
}

TEST_F(FormulaEditor, ChangingAShippedFormulaWarnsAndKeepsTheChange)
{
    store().AddStudy(formula_test::study("SYSF", "X:CLOSE;", kStudySystem | kStudySubChart));
    // Starts as true, so only a disabled name field seen during the run can make the check pass.
    bool name_enabled = true;
    EXPECT_EQ(Run("SYSF", [&](CFormulaEditDlg& e) {
                  name_enabled = e.GetDlgItem(CFormulaEditDlg::kName)->IsWindowEnabled();
                  e.GetSource().SetWindowText(L"X:OPEN;");
                  Press(&e, IDOK);
              }),
              IDOK);
    EXPECT_FALSE(name_enabled);
    EXPECT_EQ(messages, std::vector<std::wstring>{L"系统指标公式不允许修改，在程序退出后将恢复成缺省！"});
    // The warning does not block the save: the store holds the new source for the rest of the
    // session.
    EXPECT_EQ(Find("SYSF")->source, "X:OPEN;");
}

TEST_F(FormulaEditor, PasswordsAndCancel)
{
    store().AddStudy(Macd());
    // The escape character makes the fixture cancel the input box. A cancelled password is treated
    // like a wrong one: the same message appears and the editor does not show.
    for (const wchar_t* answer : {L"wrong", L"\x1b"}) {
        messages.clear();
        inputs = {answer};
        bool shown = false;
        EXPECT_EQ(Run("MYF", [&](CFormulaEditDlg&) { shown = true; }), IDCANCEL);
        EXPECT_FALSE(shown);
        EXPECT_EQ(messages, std::vector<std::wstring>{L"密码错误！"});
    }

    // Cancel after a change asks; its Cancel keeps the editor open, OK closes without saving.
    for (int answer : {IDCANCEL, IDOK}) {
        messages.clear();
        answers = {answer};
        inputs = {L"pw"};
        const int result = Run("MYF", [&](CFormulaEditDlg& e) {
            e.GetSource().SetFocus();
            // A typed key marks the formula as changed, which is what makes Cancel ask.
            Type(L"x");
            Press(&e, IDCANCEL);
        });
        // The answer and the end code run opposite ways: IDOK in the box confirms leaving, so the
        // editor ends with IDCANCEL, while IDCANCEL in the box keeps it open.
        EXPECT_EQ(result, answer == IDOK ? IDCANCEL : kStillOpen);
        EXPECT_EQ(messages, std::vector<std::wstring>{L"指标已被修改, 确定不保存退出么？"});
        EXPECT_EQ(Find("MYF")->source, "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);");
    }
}

TEST_F(FormulaEditor, AFailedCompileOfANewFormulaCanBeEditedOnOrTakenBack)
{
    // "继续编辑", then a mended source: the same editor saves it.
    answers = {IDOK};
    EXPECT_EQ(Run("", [&](CFormulaEditDlg& e) {
                  SetText(e, CFormulaEditDlg::kName, L"NEWF");
                  e.GetSource().SetWindowText(L"X:NOSUCH;");
                  Press(&e, IDOK);
                  e.GetSource().SetWindowText(L"X:CLOSE;");
                  // Saves under the same name as the failed attempt, so that attempt must not make
                  // "NEWF" count as taken.
                  Press(&e, IDOK);
              }),
              IDOK);
    EXPECT_EQ(messages, std::vector<std::wstring>{L"指标编译失败，是否继续编辑指标代码？"});
    ASSERT_TRUE(Find("NEWF"));
    EXPECT_EQ(Find("NEWF")->source, "X:CLOSE;");

    // Cancel after "继续编辑" takes the never-written formula back.
    messages.clear();
    // The first answer goes on editing after the failed compile; the second is there for the
    // question about leaving with unsaved changes.
    answers = {IDOK, IDOK};
    EXPECT_EQ(Run("", [&](CFormulaEditDlg& e) {
                  SetText(e, CFormulaEditDlg::kName, L"GONE");
                  e.GetSource().SetWindowText(L"X:NOSUCH;");
                  Press(&e, IDOK);
                  Press(&e, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_FALSE(Find("GONE"));
}

TEST_F(FormulaEditor, AFailedWriteIsShownAndTheEditorStaysOpen)
{
    // Puts a folder with something in it where the user formula file belongs, so the file can be
    // neither opened for writing nor put in its place.
    std::filesystem::create_directories(folder.path() + "/UserTA.taf/blocked");
    EXPECT_EQ(Run("", [&](CFormulaEditDlg& e) {
                  SetText(e, CFormulaEditDlg::kName, L"UNSAVED");
                  e.GetSource().SetWindowText(L"X:CLOSE;");
                  Press(&e, IDOK);
              }),
              kStillOpen);
    EXPECT_EQ(messages, std::vector<std::wstring>{L"保存指标失败！"});
}

TEST_F(FormulaEditor, ButtonsAndPanesFollowTheWindowSize)
{
    std::vector<CRect> buttons;
    CRect messages_rect, source_rect, client;
    Run("", [&](CFormulaEditDlg& e) {
        // SWP_NOMOVE makes the zero position count for nothing; only the size changes.
        e.SetWindowPos(nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
        Pump();
        e.GetClientRect(&client);
        // Listed from right to left, the order in which the gaps are checked below. The casts give
        // the list a single element type.
        for (int id : {static_cast<int>(IDCANCEL), static_cast<int>(IDOK), static_cast<int>(CFormulaEditDlg::kSaveAs),
                       static_cast<int>(CFormulaEditDlg::kCompile), static_cast<int>(CFormulaEditDlg::kFunction),
                       static_cast<int>(CFormulaEditDlg::kExplain)}) {
            CRect r;
            e.GetDlgItem(id)->GetWindowRect(&r);
            // GetWindowRect answers in screen coordinates, so each rectangle is converted before
            // it is compared with the client area.
            e.ScreenToClient(&r);
            buttons.push_back(r);
        }
        e.GetDlgItem(CFormulaEditDlg::kMessages)->GetWindowRect(&messages_rect);
        e.ScreenToClient(&messages_rect);
        e.GetSource().GetWindowRect(&source_rect);
        e.ScreenToClient(&source_rect);
    });
    ASSERT_EQ(buttons.size(), 6u);
    EXPECT_EQ(buttons[0].right, client.right - 4);
    for (size_t i = 1; i < buttons.size(); ++i) {
        // Each button ends 4 pixels left of its right-hand neighbour: if one starts at 800, the
        // next must end at 796.
        EXPECT_EQ(buttons[i].right, buttons[i - 1].left - 4) << i;
        EXPECT_EQ(buttons[i].top, buttons[0].top) << i;
    }
    EXPECT_EQ(messages_rect.bottom, client.bottom - 4);
    EXPECT_EQ(messages_rect.right, client.right - 4);
    EXPECT_EQ(source_rect.bottom, messages_rect.top - 4);
}

}  // namespace
}  // namespace editor_test
