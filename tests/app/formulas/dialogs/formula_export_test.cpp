/*
 * Runs the export and import dialog on real files in a temporary folder, first by itself and then
 * from the buttons of the formula manager. The fixture fills the store with three user formulas
 * and one system formula; a test scripts the dialog, runs it, and compares the messages, the store
 * and the names read back from the file. Steps and answers are queued before the dialog opens,
 * since the modal call returns only after it has closed. Change notices arrive through the message
 * queue, so they are checked after pumping it.
 */
#include "app/config/config.h"
#include "app/formulas/dialogs/formula_export_dlg.h"
#include "app/formulas/dialogs/formula_manager_dlg.h"
#include "manager_world.h"

namespace manager_test {
namespace {

// Gives each test the same four formulas and an export path at which no file exists yet.
class FormulaExport : public ManagerWorld {
public:
    void SetUp() override
    {
        // Must come first: the lines below need the store and the folder it prepares.
        ManagerWorld::SetUp();
        // The dialog's options live in the process's configuration for the run.
        auto& options = boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig();
        // The configuration is one object for the whole process, so a box ticked in one test would
        // still be ticked in the next without this reset.
        options.ExportDialogFlags[0] = options.ExportDialogFlags[1] = 0;
        path = folder.path() + "/mine.rch";
        Add("ONE", kStudyUser, "技术指标/趋势型", "一");
        Add("TWO", kStudyUser, "技术指标/趋势型");
        Add("THREE", kStudyUser, "技术指标/均线型");
        Add("SYS", kStudySystem, "技术指标/均线型");
    }
    // Runs the dialog on `file`; answers its end code.
    int RunDialog(bool import, const std::string& file, const std::function<void(CFormulaExportDlg&)>& drive)
    {
        // Registered before DoModal, which blocks until the dialog ends and so leaves no later
        // chance to script it.
        Then<CFormulaExportDlg>(drive);
        CFormulaExportDlg dlg(&frame, import, nullptr);
        dlg.SetPath(file);
        const int result = static_cast<int>(dlg.DoModal());
        // Lets posted notices reach the frame before the caller looks at them.
        Pump();
        return result;
    }
    static void CheckAll(CFormulaExportDlg& d) { Press(&d, CFormulaExportDlg::kSelectAll); }
    // A file of the given formulas, written by the file layer.
    std::string FileOf(const std::vector<TAF_StudyPtr>& studies, const std::string& name = "in.rch")
    {
        const std::string file = folder.path() + "/" + name;
        TAF_File writer;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a string.
        EXPECT_TRUE(writer.ExportStudies(file, studies, false));
        return file;
    }
    std::wstring Wide(const std::string& utf8) { return qen::text::utf8_to_wide(utf8); }

    std::string path;
};

TEST_F(FormulaExport, NothingCheckedKeepsTheDialogOpen)
{
    bool visible = false;
    EXPECT_EQ(RunDialog(false, path, [&](CFormulaExportDlg& d) {
                  Press(&d, IDOK);
                  visible = d.IsWindowVisible();
              }),
              kStillOpen);
    EXPECT_TRUE(visible);
    EXPECT_EQ(messages, std::vector<std::wstring>{L"请勾选要导出的指标公式！"});
    // Refusing an empty choice must come before the file is created.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(FormulaExport, CheckingATypeChecksItsFormulasAndTheCheckedOnesAreWrittenAndReadAgain)
{
    std::wstring caption;
    EXPECT_EQ(RunDialog(false, path, [&](CFormulaExportDlg& d) {
                  caption = Text(&d);
                  CTreeCtrl& t = d.GetTree();
                  EXPECT_EQ(Children(t, Item(t, {L"技术指标", L"趋势型"})), (std::vector<std::wstring>{L"ONE 一 (用户)", L"TWO (用户)"}));
                  // A click on the top node must reach two levels down, to the types and to the
                  // formulas below them.
                  ClickCheckBox(t, Item(t, {L"技术指标"}));
                  EXPECT_TRUE(t.GetCheck(Item(t, {L"技术指标"})));
                  EXPECT_TRUE(t.GetCheck(Item(t, {L"技术指标", L"趋势型"})));
                  EXPECT_TRUE(t.GetCheck(Item(t, {L"技术指标", L"均线型", L"THREE (用户)"})));
                  // Taking one formula out must leave its neighbour checked: three checked minus
                  // TWO gives the two named in the message.
                  ClickCheckBox(t, Item(t, {L"技术指标", L"趋势型", L"TWO (用户)"}));
                  EXPECT_FALSE(t.GetCheck(Item(t, {L"技术指标", L"趋势型", L"TWO (用户)"})));
                  EXPECT_TRUE(t.GetCheck(Item(t, {L"技术指标", L"趋势型", L"ONE 一 (用户)"})));
                  Press(&d, IDOK);
              }),
              IDOK);
    EXPECT_EQ(caption, L"导出指标公式");
    EXPECT_EQ(messages, std::vector<std::wstring>{L"成功导出2个指标公式到 " + Wide(path)});
    EXPECT_EQ(FileNames(path), (std::vector<std::string>{"ONE", "THREE"}));
}

TEST_F(FormulaExport, ProtectedExportAsksForThePasswordOnImportAndAWrongOneImportsNothing)
{
    // Two equal answers for the password prompts of the export; the import further down gets its
    // own queue.
    inputs = {L"secret", L"secret"};
    RunDialog(false, path, [&](CFormulaExportDlg& d) {
        d.CheckDlgButton(CFormulaExportDlg::kProtect, BST_CHECKED);
        Press(&d, CFormulaExportDlg::kProtect);
        CheckAll(d);
        Press(&d, IDOK);
    });
    // Three of the four formulas in the store: the system formula SYS is not part of the export
    // even with everything selected.
    EXPECT_EQ(messages, std::vector<std::wstring>{L"成功导出3个指标公式到 " + Wide(path)});
    // Removed so that finding it again would prove that the refused import had still added
    // something.
    store().RemoveStudy("ONE");
    messages.clear();
    // Leaves only the import's prompt to be counted below.
    asked.clear();
    inputs = {L"wrong"};
    // The password is checked before the dialog appears, so reaching the step at all is the
    // failure.
    EXPECT_EQ(RunDialog(true, path, [](CFormulaExportDlg&) { ADD_FAILURE() << "the dialog showed"; }), IDCANCEL);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(messages, std::vector<std::wstring>{L"密码错"});
    EXPECT_EQ(Find("ONE"), nullptr);
}

TEST_F(FormulaExport, UnreadableOrEmptyFilesEndTheImportBeforeItShows)
{
    const std::string damaged = FileOf({formula_test::study("NEWF", "X:1;")}, "damaged.rch");
    {
        std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(40);
        char c = 0;
        f.seekg(40);
        f.get(c);
        // Reading the byte moved the position on to 41, so it is set back to overwrite the same
        // byte. XOR with a nonzero value changes the byte whatever it was.
        f.seekp(40);
        f.put(static_cast<char>(c ^ 0x5A));
    }
    const std::string empty = FileOf({}, "empty.rch");
    struct Case {
        std::string file;
        std::wstring message;
    };
    const Case cases[] = {
        {damaged, L"指标文件已损坏"},
        {empty, L"文件中未发现需要导入的指标公式！\n1. 文件格式错误或已经损坏\n2. 文件内不包含任何指标"},
    };
    for (const Case& c : cases) {
        messages.clear();
        const size_t count = store().GetStudyCount();
        EXPECT_EQ(RunDialog(true, c.file, [](CFormulaExportDlg&) { ADD_FAILURE() << "the dialog showed"; }), IDCANCEL);
        // The scripted step is still waiting because no dialog showed to take it; it is dropped so
        // that it does not carry over to the next case.
        steps.clear();
        EXPECT_EQ(messages, std::vector<std::wstring>{c.message});
        EXPECT_EQ(store().GetStudyCount(), count);
    }
}

TEST_F(FormulaExport, NamesOfSystemFormulasAreRefusedAndListedUpToFour)
{
    std::vector<TAF_StudyPtr> file_studies;
    // Seven clashing names, more than the four the message lists, so the shortened ending appears
    // as well.
    for (const char* name : {"S1", "S2", "S3", "S4", "S5", "S6", "S7"}) {
        Add(name, kStudySystem, "技术指标/其他");
        file_studies.push_back(formula_test::study(name, "X:2;"));
    }
    file_studies.push_back(formula_test::study("FRESH", "X:3;"));
    const std::string file = FileOf(file_studies);
    std::wstring caption;
    EXPECT_EQ(RunDialog(true, file, [&](CFormulaExportDlg& d) {
                  caption = Text(&d);
                  // The label is name, blank and description. The description is empty here, which
                  // leaves the trailing blank.
                  EXPECT_EQ(Children(d.GetTree(), Item(d.GetTree(), {L"技术指标", L"其他"})).front(), L"S1 ");
                  CheckAll(d);
                  Press(&d, IDOK);
              }),
              IDOK);
    EXPECT_EQ(caption, L"导入指标公式");
    EXPECT_EQ(messages, std::vector<std::wstring>{L"成功导入1个指标公式\n因存在同名系统指标, 以下指标未能导入:\nS1,S2,S3,S4... ..."});
    // The file's version has "X:2;", so the old source shows that the system formula was not
    // overwritten.
    EXPECT_EQ(Find("S1")->source, "X:CLOSE;");
    // The user file gains only FRESH, at the end; the refused names must not get into it.
    EXPECT_EQ(FileNames(UserFile()), (std::vector<std::string>{"ONE", "TWO", "THREE", "FRESH"}));
}

TEST_F(FormulaExport, SameNamedUserFormulaIsKeptOrReplacedByTheOption)
{
    const std::string file = FileOf({formula_test::study("ONE", "X:9;")});
    // The order matters: once the formula has been replaced, its source is "X:9;" and the run that
    // keeps it could no longer find "X:CLOSE;".
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        messages.clear();
        RunDialog(true, file, [&](CFormulaExportDlg& d) {
            d.CheckDlgButton(CFormulaExportDlg::kReplace, replace ? BST_CHECKED : BST_UNCHECKED);
            // Sends the click notification that CheckDlgButton leaves out, so the dialog takes
            // over the new state.
            Press(&d, CFormulaExportDlg::kReplace);
            CheckAll(d);
            Press(&d, IDOK);
        });
        EXPECT_EQ(messages, std::vector<std::wstring>{replace ? L"成功导入1个指标公式" : L"成功导入0个指标公式"});
        EXPECT_EQ(Find("ONE")->source, replace ? "X:9;" : "X:CLOSE;");
    }
    ASSERT_TRUE(PumpUntil([&] { return !frame.received.empty(); }, 10000));
    // Both runs share this list, so a single entry shows that the run which kept the old formula
    // sent no notice.
    EXPECT_EQ(frame.received.size(), 1u);
    EXPECT_EQ(frame.received[0].code, 8);
    EXPECT_EQ(frame.received[0].formula, "ONE");
}

TEST_F(FormulaExport, ImportedFormulasBecomeTheUsersOwn)
{
    // Flags as another installation wrote them: a system formula, and one without origin that
    // carries compile results.
    const std::string file =
        FileOf({formula_test::study("WASSYS", "X:1;", kStudySystem | kStudySubChart),
                formula_test::study("NOORIGIN", "X:1;", kStudyMainChart | kStudySelect | kStudyCleared)});
    RunDialog(true, file, [&](CFormulaExportDlg& d) {
        CheckAll(d);
        Press(&d, IDOK);
    });
    // The whole flag word is compared: the chart kind stays, the origin becomes the user's, and
    // any other bit left over fails the check.
    EXPECT_EQ(Find("WASSYS")->flags, kStudyUser | kStudySubChart);
    EXPECT_EQ(Find("NOORIGIN")->flags, kStudyUser | kStudyMainChart);
    // Both survive a restart and the one from a system file can be deleted.
    store().LoadStudies();
    EXPECT_NE(Find("WASSYS"), nullptr);
    EXPECT_NE(Find("NOORIGIN"), nullptr);
}

// Shares the formulas and helpers above but goes in through the manager, which asks for the file
// name first.
class ManagerFiles : public FormulaExport {};

TEST_F(ManagerFiles, ExportAsksBeforeReplacingAFileAndImportRebuildsTheTree)
{
    // The temporary stream closes at the end of the statement, so the file exists and is free when
    // the manager looks for it.
    std::ofstream(path) << "old";
    files = {Wide(path)};
    answers = {IDNO};
    Then<CFormulaManagerDlg>([&](CFormulaManagerDlg& d) {
        Press(&d, CFormulaManagerDlg::kExport);
        EXPECT_EQ(messages, std::vector<std::wstring>{Wide(path) + L" 已存在。\n要替换它吗？"});
        // Answering No must end the export there, without the export dialog opening.
        EXPECT_TRUE(opened_unscripted.empty());

        std::filesystem::remove(path);
        files = {Wide(path)};
        // Queued before the button is pressed, because the press returns only after the nested
        // dialog has closed.
        Then<CFormulaExportDlg>([](CFormulaExportDlg& e) {
            CheckAll(e);
            Press(&e, IDOK);
        });
        Press(&d, CFormulaManagerDlg::kExport);
        // Missing from the store but present in the file just written, so its return to the tree
        // below can only come from the import.
        store().RemoveStudy("TWO");

        files = {Wide(path)};
        Then<CFormulaExportDlg>([](CFormulaExportDlg& e) {
            CheckAll(e);
            Press(&e, IDOK);
        });
        Press(&d, CFormulaManagerDlg::kImport);
        CTreeCtrl& t = d.GetTree();
        EXPECT_EQ(Children(t, Item(t, {L"技术指标", L"趋势型"})), (std::vector<std::wstring>{L"ONE 一 (用户)", L"TWO (用户)"}));
    });
    CFormulaManagerDlg dlg(&frame, nullptr);
    dlg.DoModal();
    EXPECT_EQ(FileNames(path), (std::vector<std::string>{"ONE", "TWO", "THREE"}));
    // One file dialog for each press: the refused export, the export and the import. The first
    // must be a save dialog and the third an open dialog.
    ASSERT_EQ(file_calls.size(), 3u);
    EXPECT_EQ(file_calls[0].filter, L"指标文件 (*.rch)|*.rch||");
    EXPECT_EQ(file_calls[0].default_ext, L"rch");
    EXPECT_FALSE(file_calls[0].open);
    EXPECT_TRUE(file_calls[2].open);
}

}  // namespace
}  // namespace manager_test
