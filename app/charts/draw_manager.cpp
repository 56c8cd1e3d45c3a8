#include "app/charts/draw_manager.h"

bool XDrawManager::Load()
{
    ++m_loads;
    return true;
}

bool XDrawManager::Save()
{
    ++m_saves;
    return true;
}
