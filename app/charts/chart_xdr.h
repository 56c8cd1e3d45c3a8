// The ex-rights marks of a K-line chart: a picture at the foot of each bar that carries a mark,
// and the mark under the mouse.
#pragma once

#include "app/charts/chart_object.h"

#include <memory>
#include <vector>

class XDrawIcon;

class XChartXdr : public XChartObject {
public:
    using XChartObject::XChartObject;
    ~XChartXdr() override;

    int GetType() const override { return kXdr; }
    // 3 on a mark's picture, else 1 inside.
    int HitTest(const POINT* point) override;
    void Draw(CDC* dc) override;
    void Clear() override;
    int GetCount() const override { return m_marks.Size(); }
    // The mark of the bar; 0 outside the marks.
    double GetValue(int index) const override;

    // One mark per bar: above 0 an ex-rights event, the value the owner's key to it.
    // With `from`, the marks before bar `from` are as they were and `marks` holds those of the
    // bars from `from` to `count` - 1.
    void SetData(const int* marks, int count, int from = 0);
    // The mark of the picture under the point at the last paint; 0 elsewhere.
    int GetMarkAt(POINT point) const;
    const std::vector<std::shared_ptr<XDrawIcon>>& GetIcons() const { return m_icons; }

private:
    void Build();

    XIntArray m_marks;
    std::vector<std::shared_ptr<XDrawIcon>> m_icons;
    std::vector<int> m_iconMarks;
};
