// The local date and time of the injectable clock, as the packets carry them.
#pragma once

#include "base/xdate.h"

namespace quote_server {

qen::xdate local_date();
qen::xtime local_time();

}  // namespace quote_server
