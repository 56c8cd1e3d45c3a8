// The result of module and facade calls: below 100 a success, 100 and above a failure.
#pragma once

#include <cstdint>

using dmresult_t = int32_t;
