/*
 * Appends the configured views to a menu, turning each view type into a command id: type 5 becomes
 * 3806. An empty list still returns true.
 */
#include "app/pages/view_list_menu.h"

#include "app/config/config.h"
#include "base/common/xstr.h"

#include <boost/serialization/singleton.hpp>

bool AppendViewListMenu(CMenu* menu)
{
    if (!menu) return false;
    std::vector<ViewListItem> items;
    boost::serialization::singleton<CConfig>::get_mutable_instance().GetViewListConfig().GetList(items);
    for (const ViewListItem& item : items)
        menu->AppendMenu(MF_STRING, static_cast<UINT_PTR>(3801 + item.ViewType), XStr::ASC2UNC(item.Name));
    return true;
}
