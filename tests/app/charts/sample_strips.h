// The pieces the sample chart adds around its price and indicator panes: a title row inside the
// price pane, a band between two averages, a volume pane, the date strip and a strip of periods.
#pragma once

#include "tests/app/charts/chart_sample.h"

#include <memory>
#include <vector>

class XChartBand;
class XChartTitle;
class XChartVolStick;
class XWQuickBar;

namespace chart_sample {

// A sample pane whose plot carries a title row at its top, drawn over the chart; the value range
// reaches up past the title row so that no value (nor the label of the highest) lies under it.
class TitledPane : public SamplePane {
public:
    explicit TitledPane(CWnd* owner);
    ~TitledPane() override;
    XChartTitle& Title() { return *m_title; }
    void Layout() override;
    void Recalc() override;
    void DrawContent(CDC* dc) override;

private:
    std::unique_ptr<XChartTitle> m_title;
};

// The band between two series, coloured by which of the two lies above.
XChartBand* AddBand(SamplePane& pane, const std::vector<double>& first, const std::vector<double>& second);
// Volume sticks of the bars.
XChartVolStick* AddVolumes(SamplePane& pane, const Bars& bars, const std::vector<double>& volumes);
// "MA(5,10,20)" and the value of each average at the bar, in its curve's colour, with an arrow
// by its change from the bar before.
void ShowAverages(XChartTitle& title, const std::vector<std::vector<double>>& averages, int bar);
// The periods of a K-line view: the day checked, the quarter in the menu only. Ids from 101.
void AddPeriods(XWQuickBar& bar);

}  // namespace chart_sample
