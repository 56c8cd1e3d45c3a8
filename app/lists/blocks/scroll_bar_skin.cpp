/*
 * Gives two scroll bars the pictures that the colour scheme holds for them; a bar without a
 * window, or an image the scheme does not have, is passed over and that bar stays as it was.
 */
#include "app/lists/blocks/scroll_bar_skin.h"

#include "app/config/color_scheme.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"

#include <boost/serialization/singleton.hpp>

void SkinScrollBars(CSScrollBar& horizontal, CSScrollBar& vertical)
{
    const auto& scheme = boost::serialization::singleton<ColorScheme>::get_const_instance();
    auto skin = [&](CSScrollBar& bar, const char* image) {
        std::string file;
        if (bar.m_hWnd && scheme.GetImage(image, file)) bar.SetCtrlBitmap(XStr::ASC2UNC(XPath::GetResPath() + "/" + file), TRUE);
    };
    skin(horizontal, "HScroll");
    skin(vertical, "VScroll");
}
