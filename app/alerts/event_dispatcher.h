// The process's event dispatcher, through which the screening windows receive the client's replies.
#pragma once

#include "app/shell/event_man.h"

#include <boost/serialization/singleton.hpp>

inline CEventMan& EventMan() { return boost::serialization::singleton<CEventMan>::get_mutable_instance(); }
