/*
 * Gives two scroll bars their pictures, taking each file name from the shared colour scheme and
 * its folder from the resource path.
 */
#include "app/pages/scroll_bar_skins.h"

#include "app/config/color_scheme.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "controls/layout/scroll_bar.h"

#include <boost/serialization/singleton.hpp>

#include <string>

void ApplyScrollBarSkins(CSScrollBar& horizontal, CSScrollBar& vertical)
{
    const ColorScheme& scheme = boost::serialization::singleton<ColorScheme>::get_const_instance();
    auto skin = [&](CSScrollBar& bar, const char* image) {
        std::string file;
        // The window test comes first, so a bar not yet created is skipped; a failed scheme lookup
        // leaves that bar's bitmap as it was.
        if (bar.m_hWnd && scheme.GetImage(image, file)) bar.SetCtrlBitmap(XStr::ASC2UNC(XPath::GetResPath() + "/" + file), TRUE);
    };
    skin(horizontal, "HScroll");
    skin(vertical, "VScroll");
}
