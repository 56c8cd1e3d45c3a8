// The formula engines as the frame and the start-up use them: the store, the background
// calculation services and the indicator templates.
#pragma once

#include "app/formulas/calc/asyn_calc.h"
#include "app/formulas/store/formula_store.h"
#include "app/formulas/templates/template_manager.h"
