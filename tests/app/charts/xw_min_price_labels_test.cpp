// The intraday price axis's labels as the intraday view leaves the pane: laid out before its first
// data, ranged after binding, then resized. Every left label is a price of its own, green below
// the previous close and red above; every right label a change of its own in percent.
#include "app/charts/chart_min_axis.h"
#include "app/charts/xw_min.h"
#include "tests/app/charts/chart_test_support.h"
#include "tests/app/charts/xw_min_fixture.h"

#include <cmath>
#include <set>
#include <string>

using namespace chart_test;
using namespace xw_min_test;

namespace xw_min_price_labels_test {

constexpr int kRise = 12, kFall = 13, kFlat = 14;

struct Label {
    std::wstring text;
    COLORREF color;
    bool left;
};

class XWMinPriceLabels : public ChartTest {
protected:
    // A day of minutes that stay between low and high.
    static std::unique_ptr<XMinContext> Day(const symbol_info& symbol, int digits, double preClose, double low,
                                            double high) {
        auto data = Minutes(symbol, 240, {240}, preClose);
        data->m_nPriceDigit = static_cast<uint8_t>(digits);
        data->m_bIndex = symbol.code[0] == '0' && symbol.market == 1;
        XMinData& day = *data->m_vMinData[0];
        for (size_t j = 0; j < 240; ++j) {
            day.m_bufPrice[j] = j % 3 == 0 ? low : (j % 3 == 1 ? high : preClose);
            day.m_bufAvgPrice[j] = preClose;
        }
        data->m_fHigh = static_cast<float>(high);
        data->m_fLow = static_cast<float>(low);
        return data;
    }
    // The price axis's labels with the colours they were drawn in.
    std::vector<Label> Labels(XWMin& pane) {
        XChartMinAxis& axis = *pane.GetPriceAxis();
        const CRect shown(*pane.GetRect());
        auto canvas = Canvas(shown.Width(), shown.Height());
        PrimitiveRecorder log(&canvas->dc);
        axis.DrawLabels(&canvas->dc);
        std::vector<Label> out;
        for (const Primitive& p : Only(log.Primitives(), PrimitiveKind::DrawText))
            out.push_back({p.text, p.text_color, p.rect.right <= axis.GetPlotRect()->left});
        return out;
    }
};

TEST_F(XWMinPriceLabels, EveryRowReadsItsOwnPriceAndChangeInTheColourOfItsSide) {
    const symbol_info kStock{1, "600000"}, kIndex{1, "000001"};
    struct Case {
        const char* name;
        symbol_info symbol;
        int digits;
        double preClose, low, high;
    };
    const Case cases[] = {
        {"a thin day", kStock, 2, 6.96, 6.96, 6.97},
        {"an ordinary day", kStock, 2, 10.00, 9.81, 10.26},
        {"a limit-up day", kStock, 2, 12.34, 12.30, 13.57},
        {"a fund at three decimals", kStock, 3, 1.005, 1.004, 1.006},
        {"a thin index day", kIndex, 2, 3245.67, 3245.61, 3245.70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = Day(c.symbol, c.digits, c.preClose, c.low, c.high);
        XWMin pane(nullptr);
        for (XChartMinAxis* axis : {pane.GetPriceAxis(), pane.GetVolumeAxis()}) {
            axis->SetMargins(60, 0, 60, 0);
            axis->ModifyStyle(0, XChartAxis::kLabelsLeft | XChartAxis::kLabelsRight);
        }
        pane.GetPriceAxis()->SetLabelMode(XChartAxis::kRiseFall);
        pane.SetSymbol(c.symbol);
        pane.SetDigits(c.digits);
        pane.SetMinCount(240);
        pane.SetDays(1);
        // The view lays its panes out before it binds the day, and ranges them after.
        pane.SetRect(CRect(0, 0, 700, 200));
        pane.Layout();
        ASSERT_TRUE(pane.SetData(data.get()));
        pane.Recalc();
        for (const CRect& rect : {CRect(0, 0, 700, 200), CRect(0, 0, 700, 600)}) {
            SCOPED_TRACE(testing::Message() << rect.Height() << " pixels high");
            if (rect.Height() != pane.GetRect()->bottom - pane.GetRect()->top) {
                pane.SetRect(rect);
                pane.Layout();
            }
            const std::vector<Label> labels = Labels(pane);
            std::set<std::wstring> prices, changes;
            size_t left = 0;
            for (const Label& l : labels) {
                SCOPED_TRACE(std::string(l.text.begin(), l.text.end()));
                std::set<std::wstring>& seen = l.left ? prices : changes;
                EXPECT_TRUE(seen.insert(l.text).second) << "a label shown twice";
                if (!l.left) {
                    EXPECT_EQ(l.text.back(), L'%');
                    continue;
                }
                ++left;
                const double price = std::wcstod(l.text.c_str(), nullptr);
                const double pc = c.preClose, halfTick = 0.5 * std::pow(10.0, -c.digits);
                const int side = price > pc + halfTick ? kRise : (price < pc - halfTick ? kFall : kFlat);
                EXPECT_EQ(l.color, XGetColor(side));
            }
            EXPECT_GE(left, 4u) << "a grid of rows";
            EXPECT_EQ(prices.size(), changes.size()) << "a change beside every price";
        }
    }
}

}  // namespace xw_min_price_labels_test
