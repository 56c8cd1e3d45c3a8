/*
 * Start and Stop just set and clear m_running; Start always reports success.
 */
#include "app/formulas/formula_manager.h"

bool TAF_AsynCalc::Start()
{
    m_running = true;
    return true;
}

void TAF_AsynCalc::Stop() { m_running = false; }
