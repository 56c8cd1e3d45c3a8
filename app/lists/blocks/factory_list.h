// A child list of a compound view, made by the view factory by type (unnamed, inside its parent
// and owned by the parent's frame); null when the factory cannot make it or it is not a `List`.
#pragma once

#include "app/pages/view_manager.h"

#include <boost/serialization/singleton.hpp>

#include <string>

template <class List>
List* MakeFactoryList(uint16_t type, CWnd* parent, CWnd* owner_frame)
{
    std::string name;
    auto& views = boost::serialization::singleton<CViewManager>::get_mutable_instance();
    return dynamic_cast<List*>(views.CreateView(name, type, parent, owner_frame, nullptr));
}
