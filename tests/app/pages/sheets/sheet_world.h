// The world of the sheet tests: an installation tree whose colour scheme has the two row icons
// (a red and a blue square of known sizes), a parent window, and the painting of a sheet into a
// memory bitmap whose drawing calls are recorded.
#pragma once

#include "app/config/color_scheme.h"
#include "base/common/xpath.h"
#include "controls/sheet/sheet_wnd.h"
#include "platform/winui/primitive_log.h"
#include "tests/platform/winui/gui_fixture.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_folder.h"

#include <boost/serialization/singleton.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sheet_world {

using qen::winui::testing::Primitive;
using qen::winui::testing::PrimitiveKind;
using qen::winui::testing::PrimitiveRecorder;

constexpr COLORREF kIconExColor = RGB(255, 0, 0);
constexpr COLORREF kIconUnColor = RGB(0, 0, 255);
constexpr int kIconExSize = 8, kIconUnSize = 6;

// Opens the drawing operations of a sheet class to the tests.
template <class Sheet>
class Probe : public Sheet {
public:
    using Sheet::m_rcClient;
    using Sheet::m_rcHeader;
    using Sheet::m_nFirstVisibleItem;
    // Paints as the window does, into `dc`.
    void PaintInto(CDC* dc) {
        CRect client;
        this->GetClientRect(&client);
        this->DrawHeader(dc, client);
        this->DrawClient(dc, client);
    }
};

class SheetWorld : public GuiTest {
protected:
    void SetUp() override {
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        const std::string scheme_dir = XPath::GetResPath() + "/Probe";
        std::filesystem::create_directories(scheme_dir);
        png_writer::write(scheme_dir + "/ListIconEx.png", kIconExSize, kIconExSize, [](int, int) { return 0xFFFF0000u; });
        png_writer::write(scheme_dir + "/ListIconUn.png", kIconUnSize, kIconUnSize, [](int, int) { return 0xFF0000FFu; });
        Scheme().SetScheme("Probe");
        ASSERT_TRUE(CreateTop(parent, 30, 30, 800, 500));
    }
    void TearDown() override {
        parent.DestroyWindow();
        Scheme() = ColorScheme();
        XPath::SetProgramFileSource(nullptr);
        GuiTest::TearDown();
    }
    static ColorScheme& Scheme() { return boost::serialization::singleton<ColorScheme>::get_mutable_instance(); }

    // Paints the sheet into a bitmap of its client size, filled with the sheet's background
    // first, and keeps what the sheet drew.
    template <class Sheet>
    void Render(Probe<Sheet>& sheet) {
        CRect client;
        sheet.GetClientRect(&client);
        canvas = std::make_unique<MemoryBitmap>(nullptr, client.Width(), client.Height());
        canvas->dc.FillSolidRect(&client, sheet.GetBkColor());
        PrimitiveRecorder recorder(&canvas->dc);
        sheet.PaintInto(&canvas->dc);
        drawn = recorder.Primitives();
    }
    COLORREF Pixel(int x, int y) const { return canvas->dc.GetPixel(x, y); }
    // The texts drawn with DrawText, in order.
    std::vector<Primitive> Texts() const { return Of(PrimitiveKind::DrawText); }
    std::vector<Primitive> Of(PrimitiveKind kind) const {
        std::vector<Primitive> out;
        for (const Primitive& p : drawn)
            if (p.kind == kind) out.push_back(p);
        return out;
    }
    const Primitive* TextOf(const std::wstring& text) const {
        for (const Primitive& p : drawn)
            if (p.kind == PrimitiveKind::DrawText && p.text == text) return &p;
        return nullptr;
    }
    // Whether anything was drawn inside the rectangle (lines by their start point).
    bool DrawnInside(const CRect& rect) const {
        for (const Primitive& p : drawn) {
            if (p.kind == PrimitiveKind::LineTo && !p.points.empty() && rect.PtInRect(p.points.front())) return true;
            if ((p.kind == PrimitiveKind::DrawText || p.kind == PrimitiveKind::FillSolidRect) &&
                CRect(p.rect).left >= rect.left && CRect(p.rect).right <= rect.right && CRect(p.rect).top >= rect.top &&
                CRect(p.rect).bottom <= rect.bottom)
                return true;
        }
        return false;
    }

    temp_folder tree;
    CWnd parent;
    std::unique_ptr<MemoryBitmap> canvas;
    std::vector<Primitive> drawn;
};

}  // namespace sheet_world
