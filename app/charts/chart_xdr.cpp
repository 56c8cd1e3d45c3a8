/*
 * Puts a fixed picture near the bottom of the pane at each visible bar whose mark is above 0.
 * Build fills two parallel lists, the icons and their marks; GetMarkAt searches the first and
 * answers from the second. Draw rebuilds them before it looks at the device context, so hits
 * depend on the last Draw call.
 */
#include "app/charts/chart_xdr.h"

#include <algorithm>

#include "app/charts/chart_pixels.h"
#include "app/charts/draw_icon.h"
#include "app/charts/series_assign.h"
#include "app/charts/study_pictures.h"
#include "platform/image/ximage.h"

namespace {
const char* const kMarkPicture = "drawicon_1001.png";
constexpr int kFootGap = 8;  // between the picture and the rectangle's bottom
}  // namespace

XChartXdr::~XChartXdr() = default;

void XChartXdr::SetData(const int* marks, int count, int from) {
    if (from <= 0 || from > m_marks.Size() || from > count) {
        XAssignAll(count, XFrom(m_marks, marks));
        return;
    }
    // Here marks is read as starting at bar from: with 10 held, from 8 and count 12, bars 0 to 7
    // stay and marks[0] to marks[3] go to bars 8 to 11. When from equals count the series is only
    // cut to that length, and marks may be null.
    if ((count > from && !marks) || !m_marks.Resize(count)) {
        m_marks.Resize(0);
        return;
    }
    if (count > from) std::copy(marks, marks + (count - from), m_marks.Data() + from);
}

void XChartXdr::Clear() {
    XChartObject::Clear();
    m_marks.Resize(0);
    m_icons.clear();
    m_iconMarks.clear();
}

double XChartXdr::GetValue(int index) const {
    return index >= 0 && index < m_marks.Size() ? static_cast<double>(m_marks[index]) : 0.0;
}

int XChartXdr::HitTest(const POINT* point) {
    if (!point || !Contains(*point)) return kMiss;
    // Icons are made for marks above 0 only, so 0 can stand for no icon here.
    return GetMarkAt(*point) != 0 ? kOnShape : kInside;
}

int XChartXdr::GetMarkAt(POINT point) const {
    if (!Contains(point)) return 0;
    // Where icons overlap, the one added first wins.
    for (size_t k = 0; k < m_icons.size(); ++k)
        if (m_icons[k]->HitTest(point) == XDraw::kInside) return m_iconMarks[k];
    return 0;
}

void XChartXdr::Build() {
    m_icons.clear();
    m_iconMarks.clear();
    if (m_marks.Empty() || m_visibleCount == 0 || GetBarWidth() == 0) return;
    ForEachVisible(m_marks.Size(), [&](int i, double x) {
        if (m_marks[i] <= 0) return;
        // A picture that cannot be read leaves the bar without a mark.
        CxImage* picture = XStudyPicture(kMarkPicture);
        if (!picture || !picture->IsValid()) return;
        const int w2 = static_cast<int>(picture->GetWidth()) / 2, h = static_cast<int>(picture->GetHeight());
        auto icon = std::make_shared<XDrawIcon>();
        icon->picture = picture;
        // With the rectangle's bottom at 300 and a picture 20 high, the box runs from 272 to 292.
        // Halving drops a remainder, so a picture 17 wide gets 8 on each side of the bar's centre.
        icon->box = RECT{XPixel(x - w2), m_rect.bottom - h - kFootGap, XPixel(x + w2), m_rect.bottom - kFootGap};
        m_icons.push_back(std::move(icon));
        // Added together with the icon, since GetMarkAt uses one index for both lists.
        m_iconMarks.push_back(m_marks[i]);
    });
}

void XChartXdr::Draw(CDC* dc) {
    Build();
    if (!dc) return;
    const int saved = dc->SaveDC();
    XChartObject::Draw(dc);
    // An icon centred on a bar at the edge can reach past the rectangle and is cut there.
    dc->IntersectClipRect(&m_rect);
    for (const auto& icon : m_icons) icon->Draw(dc);
    dc->RestoreDC(saved);
}
