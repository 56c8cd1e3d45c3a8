// The colour value by which the bars mean "no colour set": the system colour is used instead.
#pragma once

#include "platform/win/win.h"

constexpr COLORREF kBarColorNone = 0xFF000000;
