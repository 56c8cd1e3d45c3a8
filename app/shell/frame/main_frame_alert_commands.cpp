// The frame's alert windows: command 1103 (the tool bar's "预警") runs the alert settings sheet,
// command 1104 shows the alert window, made once. Both belong to the main frame only.
#include "app/alerts/dialogs/alert_info_dlg.h"
#include "app/alerts/dialogs/alert_settings_run.h"
#include "app/alerts/tas_alerter.h"
#include "app/shell/frame/main_frame.h"

#include <boost/serialization/singleton.hpp>

namespace {
TAS_Alerter& Alerter() { return boost::serialization::singleton<TAS_Alerter>::get_mutable_instance(); }
}  // namespace

void CMainFrame::RunAlertSettings()
{
    if (m_isMain) RunAlertSettingsSheet(this, Alerter(), true);
}

void CMainFrame::ShowAlertWindow()
{
    if (!m_isMain) return;
    if (!m_alertWindow) m_alertWindow = std::make_unique<CAlertWindowHost>(this, Alerter());
    m_alertWindow->Show();
}

CAlertInfoDlg* CMainFrame::GetAlertWindow() const { return m_alertWindow ? m_alertWindow->GetWindow() : nullptr; }
