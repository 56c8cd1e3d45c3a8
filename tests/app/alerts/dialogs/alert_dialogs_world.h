// The alert windows as their tests drive them: a real engine over the client's quote module with
// one watched stock trading at 10.60 on a close of 10.00, a frame that records the messages
// posted to it, and the off-screen application.
#pragma once

#include "app/shell/shell_messages.h"
#include "app/shell/xmessage.h"
#include "platform/winui/testing.h"
#include "tests/app/alerts/alerter_world.h"

#include <functional>
#include <vector>

namespace alert_dialogs_test {

// A frame that keeps the messages posted to it.
class OwnerFrame : public CWnd {
public:
    std::vector<XMessage*> received;

    ~OwnerFrame() override { Forget(); }
    void Forget()
    {
        for (XMessage* m : received) m->Release();
        received.clear();
    }
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override
    {
        if (m != QEN_XWM_XMESSAGE) return CWnd::WindowProc(m, wp, lp);
        if (auto* msg = reinterpret_cast<XMessage*>(lp)) received.push_back(msg);
        return 1;
    }
    std::vector<int> Codes() const
    {
        std::vector<int> out;
        for (XMessage* m : received) out.push_back(m->GetCode());
        return out;
    }
};

class alert_world : public alerter_test::local_alerter_world {
protected:
    static void SetUpTestSuite() { qen::winui::testing::EnsureApplication(); }

    void SetUp() override
    {
        formula_test::installation();  // the user folder of the engine's files: this process's own
        local_alerter_world::SetUp();
        market_status(2);
        snapshot_of(kStock, {{106, 10.0}, {103, 10.6}});
        TAS_AlertSymbolPtr entry;
        ASSERT_TRUE(alerter.AddSymbol(kStock, entry));
        setting = std::make_shared<TAS_Setting>();
        alerter.SetSetting(setting);
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"frame", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    }

    void TearDown() override
    {
        owner.DestroyWindow();
        qen::winui::testing::ResetHooks();
        local_alerter_world::TearDown();
    }

    void Limits(const std::function<void(TAS_AlertSymbol&)>& edit)
    {
        TAS_AlertSymbolPtr entry;
        ASSERT_TRUE(alerter.FindSymbol(kStock, entry));
        TAS_AlertSymbol limits = *entry;
        edit(limits);
        ASSERT_TRUE(alerter.SetSymbolLimits(limits));
    }

    // The stock's snapshot answer reaches the engine, which queues its hits.
    void Answer()
    {
        alerter.ClearAlerts();
        offer_snapshot_answer(kStock);
        alerter.Tick();
    }

    OwnerFrame owner;
    std::shared_ptr<TAS_Setting> setting;
};

}  // namespace alert_dialogs_test
