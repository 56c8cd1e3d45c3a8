// Straight lines from a bar where a start condition holds to the next bar where an end condition
// holds, at the start and end prices of those bars (formula line drawings).
#pragma once

#include "app/charts/chart_object.h"

class XChartLine : public XChartObject {
public:
    explicit XChartLine(XLabelLayout* layout);

    int GetType() const override { return kLine; }
    void Draw(CDC* dc) override;
    void Clear() override;
    int GetCount() const override { return m_startCondition.Size(); }
    // The start prices where a start holds and the end prices where an end holds, over the
    // visible bars; always true.
    bool GetMinMax(double* min, double* max) override;

    void SetColor(COLORREF color) { m_color = color; }
    void SetWidth(int width) { m_width = width; }
    void SetPenStyle(int style) { m_penStyle = style; }
    // All five series of one length (the fifth is kept but not drawn); anything missing empties
    // them.
    void SetData(const double* startCondition, const double* startPrice, const double* endCondition,
                 const double* endPrice, const double* fifth, int count);

    struct Segment {
        int start, end;  // data indexes
    };
    // The segments a paint draws: over every bar of the data, not only the visible ones.
    std::vector<Segment> FindSegments() const;

private:
    bool HasData() const;

    COLORREF m_color;
    int m_width = 2;
    int m_penStyle = PS_SOLID;
    XDoubleArray m_startCondition, m_startPrice, m_endCondition, m_endPrice, m_fifth;
};
