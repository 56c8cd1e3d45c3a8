// The formula management dialogs over 3,000 formulas: the manager's tree built anew on a tab
// change, beside inserting the same labels into a bare tree (goal: under 2x); an import of 1,000
// formulas that replace user formulas of the same name, beside reading the file alone and beside
// the user file's save that ends it; and F3 over the whole tree without a match.
#include "app/formulas/dialogs/formula_export_dlg.h"
#include "app/formulas/dialogs/formula_manager_dlg.h"
#include "app/formulas/store/formula_store.h"
#include "app/formulas/store/taf_file.h"
#include "app/blocks/input_string_dlg.h"
#include "base/common/text_codec.h"
#include "platform/winui/testing.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <boost/serialization/singleton.hpp>

#include <string>
#include <vector>

namespace {

TAF_Manager& Store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

const char* const kGroups[] = {"趋势型", "均线型", "能量型", "成交量型", "其他"};

std::vector<TAF_StudyPtr> Formulas(size_t count, const char* prefix)
{
    std::vector<TAF_StudyPtr> out;
    for (size_t i = 0; i < count; ++i) {
        auto s = std::make_shared<TAF_StudyInfo>();
        s->name = prefix + std::to_string(i);
        s->description = qen::text::wide_to_gbk(L"说明");
        s->source = "X:CLOSE;";
        s->typePath = qen::text::wide_to_gbk(qen::text::utf8_to_wide(std::string("技术指标/") + kGroups[i % 5]));
        s->flags = (i % 3 ? kStudyUser : kStudySystem) | kStudyMainChart;
        s->initWord = 1;
        out.push_back(s);
    }
    return out;
}

// A store of its own in a temporary folder holding `count` formulas.
struct World {
    explicit World(size_t count)
    {
        qen::winui::testing::EnsureApplication();
        Store().SetFolder(folder.path());
        Store().LoadStudies();
        for (const TAF_StudyPtr& s : Formulas(count, "F")) Store().AddStudy(s);
        top.CreateEx(0, nullptr, L"top", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr);
    }
    ~World()
    {
        top.DestroyWindow();
        qen::winui::testing::OnModalLoop({});
    }
    temp_folder folder;
    CWnd top;
};

void BM_ManagerTabChange(benchmark::State& state)
{
    World world(3000);
    CFormulaManagerDlg dlg(nullptr, &world.top);
    dlg.Create(CFormulaManagerDlg::kTemplate, &world.top);
    int tab = 0;
    for (auto _ : state) {
        tab = tab == 0 ? 3 : 0;
        dlg.ShowTab(tab);
    }
    dlg.DestroyWindow();
}
BENCHMARK(BM_ManagerTabChange)->Unit(benchmark::kMillisecond);

void BM_BareTreeInserts(benchmark::State& state)
{
    World world(0);
    CTreeCtrl tree;
    tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES, CRect(0, 0, 400, 500), &world.top, 1);
    const std::vector<TAF_StudyPtr> formulas = Formulas(3000, "F");
    std::vector<CString> labels;
    for (const TAF_StudyPtr& s : formulas) labels.push_back(CString(qen::text::gbk_to_wide(s->name + " " + s->description + " ") + L"(用户)"));
    for (auto _ : state) {
        tree.DeleteAllItems();
        HTREEITEM groups[5];
        for (int g = 0; g < 5; ++g) groups[g] = tree.InsertItem(L"group", 0, 1);
        for (size_t i = 0; i < labels.size(); ++i) tree.InsertItem(labels[i], 2, 2, groups[i % 5]);
    }
    tree.DestroyWindow();
}
BENCHMARK(BM_BareTreeInserts)->Unit(benchmark::kMillisecond);

// The file of 1,000 formulas that all have user formulas of the same name in the store.
std::string ImportFile(World& world)
{
    std::vector<TAF_StudyPtr> file_formulas = Formulas(1000, "U");
    for (const TAF_StudyPtr& s : file_formulas) {
        auto user = std::make_shared<TAF_StudyInfo>(*s);
        user->flags = kStudyUser;
        Store().AddStudy(user);
    }
    const std::string path = world.folder.path() + "/in.rch";
    TAF_File().ExportStudies(path, file_formulas, false);
    return path;
}

void BM_ImportWithReplace(benchmark::State& state)
{
    World world(3000);
    const std::string path = ImportFile(world);
    for (auto _ : state) {
        TAF_File file;
        std::vector<TAF_StudyPtr> studies;
        file.ImportStudies(path, studies);
        benchmark::DoNotOptimize(ImportFormulas(studies, true, nullptr));
    }
}
BENCHMARK(BM_ImportWithReplace)->Unit(benchmark::kMillisecond);

void BM_FileImportOnly(benchmark::State& state)
{
    World world(3000);
    const std::string path = ImportFile(world);
    for (auto _ : state) {
        TAF_File file;
        std::vector<TAF_StudyPtr> studies;
        file.ImportStudies(path, studies);
        benchmark::DoNotOptimize(studies);
    }
}
BENCHMARK(BM_FileImportOnly)->Unit(benchmark::kMillisecond);

// The user file written once, as every import ends: the floor under BM_ImportWithReplace.
void BM_UserFileSave(benchmark::State& state)
{
    World world(3000);
    ImportFile(world);
    for (auto _ : state) benchmark::DoNotOptimize(Store().SaveUserStudies());
}
BENCHMARK(BM_UserFileSave)->Unit(benchmark::kMillisecond);

void BM_F3WithoutMatch(benchmark::State& state)
{
    World world(3000);
    CFormulaManagerDlg dlg(nullptr, &world.top);
    dlg.Create(CFormulaManagerDlg::kTemplate, &world.top);
    qen::winui::testing::OnModalLoop([](CWnd* d) {
        if (auto* box = dynamic_cast<CInputStringDlg*>(d)) {
            box->GetDlgItem(CInputStringDlg::kEdit)->SetWindowText(L"NO SUCH NAME");
            box->SendMessage(WM_COMMAND, IDOK, 0);
        }
    });
    MSG f3{dlg.GetSafeHwnd(), WM_KEYDOWN, VK_F3, 0, 0, {}};
    dlg.PreTranslateMessage(&f3);  // asks for the keyword, searches once
    for (auto _ : state) dlg.PreTranslateMessage(&f3);
    dlg.DestroyWindow();
}
BENCHMARK(BM_F3WithoutMatch)->Unit(benchmark::kMillisecond);

}  // namespace
