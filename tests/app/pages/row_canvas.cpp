/*
 * Puts known colours into the shared colour scheme for one test and restores the old ones
 * afterwards.
 */
#include "tests/app/pages/row_canvas.h"

#include "app/config/color_scheme.h"

#include <boost/serialization/singleton.hpp>

namespace {
ColorScheme& scheme() { return boost::serialization::singleton<ColorScheme>::get_mutable_instance(); }
}  // namespace

void PaletteTest::SetUp() {
    const std::pair<unsigned, COLORREF> slots[] = {{1, kListBack}, {4, kBorder}, {9, kText},   {20, kPen},
                                                   {29, kLong},     {30, kShort}, {31, kTrack}, {122, kMark}};
    for (const auto& [slot, color] : slots) {
        // The old colour is read before it is overwritten; the other order would save the test
        // colour for TearDown.
        m_saved.emplace_back(slot, scheme().GetColor(slot));
        scheme().SetColor(slot, color);
    }
}

void PaletteTest::TearDown() {
    for (const auto& [slot, color] : m_saved) scheme().SetColor(slot, color);
    GuiTest::TearDown();
}
