// The alert engine, as far as the frame and its bars use it. The
// alert conditions and their calculation are not part of the program yet: the engine keeps
// only its running state and has no alerts.
#pragma once

#include <memory>

struct TAS_Setting {
    int S = 0;  // 1: show the alert list when the engine starts
};

class TAS_Alerter {
public:
    TAS_Alerter();
    bool IsRunning() const { return m_running; }
    bool Start();
    void Stop();
    bool Load();
    bool Save();
    void ClearAlerts() {}
    std::shared_ptr<TAS_Setting> GetSetting() const { return m_setting; }

private:
    bool m_running = false;
    std::shared_ptr<TAS_Setting> m_setting;
};
