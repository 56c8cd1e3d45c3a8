// The grid lines a pane hands its value axis, rounded to the axis digits.
#include "app/charts/chart_axis.h"
#include "app/charts/ta_study_grid.h"
#include "tests/app/charts/chart_test_support.h"

#include <vector>

namespace {

// Hands computed grid values to a value axis and reads back the lines it stored, checking how they
// are rounded, merged and labelled. The digits must be set on the axis before XSetGridLines runs,
// because the rounding uses them.
class StudyGridLines : public chart_test::ChartTest {};

// Reads the lines in the axis's own order, taking each line's label or its position value, so both
// can be held against one expected list.
std::vector<double> GridLineValues(const XChartAxis& axis, bool labels)
{
    std::vector<double> out;
    for (const XChartAxis::ValueLine& line : axis.GetValueLines()) out.push_back(labels ? line.label : line.value);
    return out;
}

TEST_F(StudyGridLines, ValuesAreRoundedToTheAxisDigitsOnBothSidesOfZero)
{
    struct Case {
        const char* what;
        int digits;
        std::vector<double> values;
        std::vector<double> shown;
    };
    const Case cases[] = {
        // An indicator around zero (MACD): the lines below zero keep their values.
        {"whole steps across zero", 2, {-2.0, -1.0, 0.0, 1.0, 2.0}, {-2.0, -1.0, 0.0, 1.0, 2.0}},
        {"computed steps a hair off", 2, {-1.9999999, -0.49999999, 0.49999999, 1.9999999}, {-2.0, -0.5, 0.5, 2.0}},
        {"halves go away from zero", 2, {-0.125, 0.125}, {-0.13, 0.13}},
        {"a value rounding like the one before shows once", 1, {-2.04, -2.0, -1.96}, {-2.0}},
    };
    for (const Case& c : cases) {
        // A new axis for each case keeps lines and digits from carrying over.
        XChartAxis axis(nullptr);
        axis.SetDigits(c.digits);
        XSetGridLines(axis, c.values, {}, 10);
        // Checks the count before indexing: -2.04, -2.0 and -1.96 all round to -2.0 at one digit
        // and must leave one line.
        ASSERT_EQ(GridLineValues(axis, false).size(), c.shown.size()) << c.what;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_DOUBLE_EQ(GridLineValues(axis, false)[i], c.shown[i]) << c.what << ", line " << i;
            EXPECT_DOUBLE_EQ(GridLineValues(axis, true)[i], c.shown[i]) << c.what << ", label " << i;
        }
    }
}

}  // namespace
