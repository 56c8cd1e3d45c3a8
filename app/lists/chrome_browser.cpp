#include "app/lists/chrome_browser.h"

bool ChromeBrowser::Load(void*)
{
    ++m_attempts;
    return m_loaded;
}

void ChromeBrowser::Shutdown() { m_loaded = false; }
