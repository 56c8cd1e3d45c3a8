#include "app/charts/chart_helpers.h"

#include "app/config/color_scheme.h"

#include <boost/serialization/singleton.hpp>

#include <array>
#include <memory>
#include <mutex>

namespace {

// Pixel heights of the table's entries, smallest first; the odd entries are bold.
constexpr std::array<int, kChartFontCount> kHeights = {9,  10, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16,
                                                       17, 18, 18, 12, 12, 12, 14, 12, 20, 22, 24, 28, 32};

struct font_table {
    std::mutex lock;
    std::array<CFont*, kChartFontCount> fonts{};
};

// Built during static initialisation with the other start-up objects and never destroyed:
// windows and device contexts may still hold a font while the process ends.
font_table& fonts()
{
    static font_table* const table = new font_table;
    return *table;
}
const font_table& g_font_table = fonts();

}  // namespace

COLORREF XGetColor(int slot)
{
    if (slot < 0) return 0;
    return boost::serialization::singleton<ColorScheme>::get_const_instance().GetColor(static_cast<unsigned>(slot));
}

CFont* XGetFont(int index)
{
    if (index < 0 || index >= kChartFontCount) return nullptr;
    font_table& t = fonts();
    std::lock_guard guard(t.lock);
    auto& font = t.fonts[static_cast<size_t>(index)];
    if (!font) {
        font = new CFont;
        font->CreateFont(-kHeights[static_cast<size_t>(index)], 0, 0, 0, index % 2 ? FW_BOLD : FW_NORMAL, 0, 0, 0,
                         GB2312_CHARSET, 0, 0, 0, 0, L"微软雅黑");
    }
    return font;
}
