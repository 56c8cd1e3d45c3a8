#include "app/pages/view_manager.h"

#include "base/lock.h"

namespace {
// Guards the factory's table of views; built during static initialisation with the factory.
qen::lock::spin_lock g_view_lock;
}  // namespace

CViewManager::CViewManager() = default;

void CViewManager::SetMainFrame(CWnd* frame)
{
    qen::lock::scoped_lock guard(g_view_lock);
    if (!m_mainFrame) m_mainFrame = frame;
}
