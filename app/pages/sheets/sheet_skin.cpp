/*
 * Loads a sheet's pen and icons from the current colour scheme and draws an icon by its kind. Load
 * must run before the pen is used, and again to pick up another scheme.
 */
#include "app/pages/sheets/sheet_skin.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_image.h"
#include "app/config/color_scheme.h"
#include "base/common/xpath.h"
#include "platform/image/ximage.h"
#include "platform/winui/dc.h"

#include <boost/serialization/singleton.hpp>

namespace {
constexpr int kIconInset = 2;

std::string scheme_picture(const std::string& name) {
    const std::string scheme = boost::serialization::singleton<ColorScheme>::get_const_instance().GetName();
    return XPath::GetResPath() + "/" + scheme + "/" + name;
}
}  // namespace

void CSheetSkin::Load(int pen_palette_slot, bool with_icons) {
    // The old pen is freed first so that the same object, whose address Pen() hands out, can hold
    // the new one.
    m_pen.DeleteObject();
    m_pen.CreatePen(PS_SOLID, 1, XGetColor(pen_palette_slot));
    if (!with_icons) return;
    m_icons[0] = XGetImage(scheme_picture("ListIconEx.png"));
    m_icons[1] = XGetImage(scheme_picture("ListIconUn.png"));
    m_icons[2] = nullptr;
}

const CxImage* CSheetSkin::Icon(int kind) const {
    // The range test precedes the subtraction, as kind 0 would turn into a huge index.
    return kind >= 1 && kind <= kIconKinds ? m_icons[static_cast<size_t>(kind - 1)] : nullptr;
}

void CSheetSkin::DrawIcon(CDC* dc, int kind, const CRect& row) const {
    const CxImage* image = Icon(kind);
    if (!dc || !image || !image->IsValid()) return;
    const int height = static_cast<int>(image->GetHeight());
    // In a row 20 high a picture 12 high starts (20 - 12) / 2 = 4 pixels down.
    image->Draw(dc->GetSafeHdc(), row.left + kIconInset, row.top + (row.Height() - height) / 2);
}
