/*
 * Sets how each secondary screen is split, one screen at a time, through a single group of radio
 * buttons. Row r of the list stands for monitor r + 1 and for entry r of MultiMonitorTypes. Since
 * the buttons are shared, m_shown remembers whose layout they hold, and OnSelChange stores a
 * changed one before showing another screen's; OnOK stores the last.
 */
#include "app/config/pages/page_mult_monitor.h"

#include "app/config/config.h"
#include "app/config/pages/settings_host.h"
#include "app/config/pages/settings_templates.h"
#include "app/shell/sys_monitor.h"

#include <boost/serialization/singleton.hpp>

#include <cstdio>

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

}  // namespace

CPageMultMonitor::CPageMultMonitor() : CPropertyPage(velmor::kMultMonitorTemplate)
{
    velmor::RegisterSettingsTemplates();
    MapControl(LBN_SELCHANGE, 1241, &CPageMultMonitor::OnSelChange);
    MapCommandRange(1237, 1240, &CPageMultMonitor::OnLayout);
}

// Layout 1 gives 12 and layout 3 gives 22; -1 (no button chosen) and 4 give 0.
int CPageMultMonitor::SplitCode(int layout)
{
    static constexpr int kCodes[] = {0, 12, 21, 22};
    return layout >= 0 && layout < 4 ? kCodes[layout] : 0;
}

void CPageMultMonitor::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, 1241, m_list);
    DDX_Radio(dx, 1237, m_layout);
}

BOOL CPageMultMonitor::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    CSettingsHost* host = CSettingsHost::Get();
    m_monitors = host ? host->GetSysMonitor() : nullptr;
    if (!m_monitors || m_monitors->GetMonitorCount() <= 1) return TRUE;
    // Monitor 0 is left out: with three monitors the list gets rows 0 and 1, for monitors 1 and 2.
    for (int i = 1; i < m_monitors->GetMonitorCount(); ++i) {
        wchar_t line[32];
        std::swprintf(line, 32, L"副屏 %d", i);
        m_list.AddString(line);
    }
    m_list.SetCurSel(0);
    // m_shown equals the selected row before the call, so nothing is stored; SetCurSel itself
    // sends no LBN_SELCHANGE.
    m_shown = 0;
    OnSelChange();
    return TRUE;
}

void CPageMultMonitor::OnSelChange()
{
    const int screen = m_list.GetCurSel();
    if (screen < 0) return;
    if (m_modified && screen != m_shown) {
        // The buttons still show the screen being left, so they are read before m_layout is
        // replaced. A change stored here does not wait for OnOK.
        UpdateData(TRUE);
        StoreLayout(m_shown);
    }
    if (const monitor_info_t* monitor = m_monitors ? m_monitors->GetMonitor(screen + 1) : nullptr) {
        wchar_t size[32];
        std::swprintf(size, 32, L"%d*%d", static_cast<int>(monitor->monitorRect.right - monitor->monitorRect.left),
                      static_cast<int>(monitor->monitorRect.bottom - monitor->monitorRect.top));
        SetDlgItemText(1242, size);
    }
    const std::vector<int32_t>& types = single<CConfig>().GetInterfaceConfig().MultiMonitorTypes;
    if (screen < static_cast<int>(types.size())) m_layout = types[static_cast<std::size_t>(screen)];
    m_shown = screen;
    UpdateData(FALSE);
}

void CPageMultMonitor::OnLayout(UINT)
{
    SetModified(TRUE);
    m_modified = true;
}

void CPageMultMonitor::StoreLayout(int screen)
{
    CInterfaceConfig& ui = single<CConfig>().GetInterfaceConfig();
    // The list may be shorter than the number of screens: for screen 2 and one entry it grows to
    // three, and the entry in between becomes 0.
    if (static_cast<int>(ui.MultiMonitorTypes.size()) < screen + 1)
        ui.MultiMonitorTypes.resize(static_cast<std::size_t>(screen) + 1, 0);
    ui.MultiMonitorTypes[static_cast<std::size_t>(screen)] = m_layout;
    ui.Save();
    if (monitor_info_t* monitor = m_monitors ? m_monitors->GetMonitor(screen + 1) : nullptr)
        monitor->splitType = SplitCode(m_layout);
}

void CPageMultMonitor::OnOK()
{
    if (m_modified) {
        UpdateData(TRUE);
        StoreLayout(m_shown);
        SetModified(FALSE);
        m_modified = false;
    }
    CPropertyPage::OnOK();
}
