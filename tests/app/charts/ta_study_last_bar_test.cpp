// The shipped system formulas that the K-line view's panes show from the start, calculated from
// the last bar on after each live tick of a long series with bars without values, give bit for
// bit what the calculator gives over every bar.
#include "app/formulas/store/formula_store.h"
#include "app/formulas/store/taf_file.h"
#include "tests/app/charts/ta_study_test_support.h"
#include "tests/formula/last_bar_ticks.h"

namespace {

using ta_study_test::store;

class ShippedFormulasLastBar : public ta_study_test::StudyPaneTest {};

TEST_F(ShippedFormulasLastBar, GoOnFromTheLastBarWithTheWholeRunsValues) {
    std::vector<TAF_StudyPtr> studies;
    ASSERT_TRUE(TAF_File().ImportStudies(std::string(QEN_SOURCE_DIR) + "/app/install/TAF/SysTA.taf", studies));
    for (const auto& s : studies)
        if (!store().AddStudy(s)) store().UpdateStudy(s);
    // The view's panes start with these (its other default names are not shipped).
    for (const char* name : {"MA", "VOL", "MACD", "KDJ"}) {
        SCOPED_TRACE(name);
        TAF_CompileResultPtr compiled;
        ASSERT_TRUE(store().GetCompileResult(name, compiled) && compiled);
        std::vector<double> params;
        store().GetStudyParams(name, 1, params, 101);
        EXPECT_TRUE(TAF_LastBarCalc::Supports(*compiled));
        const taf_test::TickRun run = taf_test::RunTicks(*compiled, params, taf_test::WalkWithInvalidBars(5000, 13), 40, 17);
        EXPECT_EQ(run.difference, "");
        EXPECT_EQ(run.incremental, 40);
    }
}

}  // namespace
