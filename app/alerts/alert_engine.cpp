/*
 * Creates the alerter's setting at construction, and lets Start and Stop flip one running flag.
 */
#include "app/alerts/alert_engine.h"

TAS_Alerter::TAS_Alerter() : m_setting(std::make_shared<TAS_Setting>()) {}

bool TAS_Alerter::Start()
{
    m_running = true;
    return true;
}

void TAS_Alerter::Stop() { m_running = false; }
bool TAS_Alerter::Load() { return true; }
bool TAS_Alerter::Save() { return true; }
