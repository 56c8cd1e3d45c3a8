// Pictures placed at prices on the bars whose flag is set (buy and sell marks of formulas): the
// picture "drawicon_<n>.png" of each bar's icon number, above or below its price.
#pragma once

#include "app/charts/chart_object.h"

#include <memory>
#include <vector>

class XDrawIcon;

class XChartIcon : public XChartObject {
public:
    using XChartObject::XChartObject;
    ~XChartIcon() override;

    int GetType() const override { return kIcon; }
    // 3 on an icon, else 1 inside.
    int HitTest(const POINT* point) override;
    void Draw(CDC* dc) override;
    void Clear() override;
    int GetCount() const override { return m_flags.Size(); }
    // The valid prices of the flagged visible bars; always true.
    bool GetMinMax(double* min, double* max) override;

    // Flags, prices and icon numbers of one length; placement 1 puts a bar's icon above its
    // price (optional, else below). Anything missing empties all.
    void SetData(const double* flags, const double* prices, const double* icons, const unsigned char* placement,
                 int count);
    const std::vector<std::shared_ptr<XDrawIcon>>& GetIcons() const { return m_icons; }

    // The picture number an icon value names: only a finite whole number within the int range
    // does (a formula's DBL_MAX or NaN names none).
    static bool IconNumber(double value, int* number);

private:
    XDoubleArray m_flags, m_prices, m_numbers;
    XByteArray m_placement;
    std::vector<std::shared_ptr<XDrawIcon>> m_icons;
};
