// The texts of a formula's text output: at each bar whose condition holds, one text of a list
// above or below a price. Labels at the same x are set side by side.
#pragma once

#include "app/charts/chart_object.h"

#include <string>
#include <vector>

class XChartText : public XChartObject {
public:
    // Placement of a text that ends at its price; anything else starts there.
    static constexpr int kAbove = 1;

    explicit XChartText(XLabelLayout* layout);

    int GetType() const override { return kText; }
    void Draw(CDC* dc) override;
    void Clear() override;
    int GetCount() const override { return m_prices.Size(); }
    // The valid prices of the visible bars whose condition holds; always true.
    bool GetMinMax(double* min, double* max) override;

    void SetColor(COLORREF color) { m_color = color; }
    // Texts in code page 936. Without conditions, prices or text indexes, or with a count of 0,
    // the four series are emptied and the texts kept; placements default to 0 (below).
    void SetData(const std::vector<std::string>& texts, const double* conditions, const double* prices,
                 const double* indexes, const double* placements, int count);

private:
    COLORREF m_color;
    XDoubleArray m_conditions, m_prices, m_indexes, m_placements;
    std::vector<std::string> m_texts;
};

// The tags of one bar: element k of each list describes tag k; the texts set how many there are.
struct XBarTags {
    // 1 below the price and 2 above it, each framed in a call-out; 0, 3 and 4 at the price.
    std::vector<int32_t> kinds;
    std::vector<double> prices;
    std::vector<std::string> texts;  // code page 936
    std::vector<COLORREF> colors;    // none (-1): the text colour
};

// Short coloured tags at prices of each bar (the tagging marks of the K-line pane).
class XChartTagText : public XChartObject {
public:
    using XChartObject::XChartObject;

    int GetType() const override { return kTagText; }
    void Draw(CDC* dc) override;
    void Clear() override;
    int GetCount() const override { return static_cast<int>(m_bars.size()); }
    // The valid prices of the visible bars that hold a text; always true.
    bool GetMinMax(double* min, double* max) override;

    void SetTags(const std::vector<XBarTags>& bars) { m_bars = bars; }

private:
    void DrawBar(CDC* dc, const XBarTags& tags, int bx);

    std::vector<XBarTags> m_bars;
};
