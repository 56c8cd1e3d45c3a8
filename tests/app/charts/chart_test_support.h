// Shared pieces of the chart tests: a palette whose every slot has its own colour (so that a
// probe tells which slot drew a pixel), off-screen canvases, and the primitive record of a DC.
#pragma once

#include "app/charts/chart_color.h"
#include "app/charts/value_rect.h"
#include "app/config/color_scheme.h"
#include "base/common/xpath.h"
#include "platform/winui/primitive_log.h"
#include "tests/platform/winui/gui_fixture.h"
#include "tests/support/temp_folder.h"

#include <boost/serialization/singleton.hpp>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace chart_test {

using qen::winui::testing::Primitive;
using qen::winui::testing::PrimitiveKind;
using qen::winui::testing::PrimitiveRecorder;

constexpr COLORREF kCanvas = RGB(0, 0, 0);

inline ColorScheme& Scheme() { return boost::serialization::singleton<ColorScheme>::get_mutable_instance(); }

// Slot i shows RGB(10 + i, 200 - i, 7 * i mod 256): no two slots, and no slot and the black
// canvas, alike.
inline COLORREF DistinctColor(int slot) {
    return RGB(static_cast<BYTE>(10 + slot), static_cast<BYTE>(200 - slot), static_cast<BYTE>((7 * slot) % 256));
}

class ChartTest : public GuiTest {
protected:
    static constexpr int kSlots = 126;  // slot 126 stays "no colour"

    void SetUp() override {
        for (int i = 0; i < kSlots; ++i) {
            m_saved[static_cast<size_t>(i)] = Scheme().GetColor(static_cast<unsigned>(i));
            Scheme().SetColor(static_cast<unsigned>(i), DistinctColor(i));
        }
        screen.Attach(::GetDC(nullptr));
    }
    void TearDown() override {
        for (int i = 0; i < kSlots; ++i) Scheme().SetColor(static_cast<unsigned>(i), m_saved[static_cast<size_t>(i)]);
        ::ReleaseDC(nullptr, screen.Detach());
        GuiTest::TearDown();
    }

    // A memory DC over a bitmap of its own, filled with the canvas colour.
    std::unique_ptr<MemoryBitmap> Canvas(int width, int height) {
        auto canvas = std::make_unique<MemoryBitmap>(&screen, width, height);
        canvas->dc.FillSolidRect(0, 0, width, height, kCanvas);
        return canvas;
    }

    CDC screen;

private:
    std::array<COLORREF, kSlots> m_saved{};
};

// An installation folder whose resources hold the shipped study pictures; the program's paths
// point into it while it lives.
class StudyInstallation {
public:
    StudyInstallation() {
        std::filesystem::create_directories(Folder());
        for (const auto& entry : std::filesystem::directory_iterator(QEN_SOURCE_DIR "/app/install/Sys/Res/study"))
            std::filesystem::copy_file(entry.path(), Folder() + "/" + entry.path().filename().string());
        XPath::SetProgramFileSource([main = m_root.path()] { return main + "/velmor"; });
    }
    ~StudyInstallation() { XPath::SetProgramFileSource(nullptr); }
    std::string Folder() const { return m_root / "Sys/Res/study"; }

private:
    temp_folder m_root;
};

inline std::vector<Primitive> Only(const std::vector<Primitive>& all, PrimitiveKind kind) {
    std::vector<Primitive> out;
    for (const Primitive& p : all)
        if (p.kind == kind) out.push_back(p);
    return out;
}

inline bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// The start and end of every LineTo, in order.
inline std::vector<std::pair<POINT, POINT>> Segments(const std::vector<Primitive>& all) {
    std::vector<std::pair<POINT, POINT>> out;
    for (const Primitive& p : Only(all, PrimitiveKind::LineTo)) out.emplace_back(p.points[0], p.points[1]);
    return out;
}

inline ::testing::AssertionResult HasSegment(const std::vector<Primitive>& all, POINT from, POINT to) {
    for (const auto& s : Segments(all))
        if (Same(s.first, from) && Same(s.second, to)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no line (" << from.x << "," << from.y << ")-(" << to.x << "," << to.y << ")";
}

// A chart object over `rect` showing `visible` slots from `first`, values `bottom` to `top`.
template <class Object>
void PlaceObject(Object& o, const CRect& rect, int visible, int first = 0, double top = 100, double bottom = 0) {
    o.SetRect(rect);
    o.SetValueRect(XValueRect(0, top, 0, bottom));
    o.SetVisibleCount(visible);
    o.SetFirstIndex(first);
}

// Every LineTo as {x1, y1, x2, y2}, in order.
using Line = std::array<LONG, 4>;
inline std::vector<Line> Lines(const std::vector<Primitive>& all) {
    std::vector<Line> out;
    for (const Primitive& p : all)
        if (p.kind == PrimitiveKind::LineTo) out.push_back({p.points[0].x, p.points[0].y, p.points[1].x, p.points[1].y});
    return out;
}

// The text of the DrawText calls, in order.
inline std::vector<std::wstring> Texts(const std::vector<Primitive>& all) {
    std::vector<std::wstring> out;
    for (const Primitive& p : all)
        if (p.kind == PrimitiveKind::DrawText) out.push_back(p.text);
    return out;
}

}  // namespace chart_test
