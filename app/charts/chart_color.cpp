/*
 * Checks a palette index while it is still signed, then reads that slot from the process-wide
 * ColorScheme singleton.
 */
#include "app/charts/chart_color.h"

#include "app/config/color_scheme.h"

#include <boost/serialization/singleton.hpp>

COLORREF XGetColor(int index) {
    if (index < 0 || index >= static_cast<int>(kColorSlotCount)) return 0;
    return boost::serialization::singleton<ColorScheme>::get_const_instance().GetColor(static_cast<unsigned>(index));
}
