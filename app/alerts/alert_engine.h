// The alert engine and the selection plans, as far as the frame and its bars use them.
#pragma once

#include "app/alerts/tas_alerter.h"

class TAS_SelectorPlan {
public:
    bool Load() { return true; }
};
