// The call-auction strips of the intraday panes: the indicative prices as dots joined by a line
// (XChartAucPrice), and the matched and unmatched volumes as sticks rising from the bottom and
// hanging from the top on one scale (XChartAucVol). Every point sits in its own slot, counted
// from the left edge of the strip; all points are drawn, not only the visible ones.
#pragma once

#include "app/charts/chart_object.h"

class XChartAuction : public XChartObject {
public:
    using XChartObject::XChartObject;

protected:
    // The pixel column of a slot's centre.
    int SlotX(int slot) const;
    // Nothing is drawn without slots, visible slots or a bar width.
    bool CanDraw() const;

    XIntArray m_slots;
};

class XChartAucPrice : public XChartAuction {
public:
    using XChartAuction::XChartAuction;

    int GetType() const override { return kAucPrice; }
    void Draw(CDC* dc) override;
    void Clear() override;
    int GetCount() const override { return m_prices.Size(); }
    // The smallest and largest valid price of all points; false when there is none.
    bool GetMinMax(double* min, double* max) override;

    // Slots and prices of one length; anything missing empties both.
    void SetData(const int* slots, const double* prices, int count);

private:
    XDoubleArray m_prices;
};

class XChartAucVol : public XChartAuction {
public:
    // Direction byte of a falling point; anything else rises.
    static constexpr unsigned char kFalling = 1;

    using XChartAuction::XChartAuction;

    int GetType() const override { return kAucVol; }
    void Draw(CDC* dc) override;
    void Clear() override;
    int GetCount() const override { return m_lower.Size(); }
    // 0 up to the largest valid lower value plus the largest valid upper value, so that the two
    // sticks of a point fit one above the other; false without data.
    bool GetMinMax(double* min, double* max) override;

    // Four series of one length; anything missing empties all.
    void SetData(const int* slots, const double* lower, const double* upper, const unsigned char* directions,
                 int count);

private:
    XDoubleArray m_lower, m_upper;
    XByteArray m_directions;
};
