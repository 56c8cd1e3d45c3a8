// The cloud screening windows as their tests drive them: the client logged in to the loopback
// market-data server (its quote module loaded with the server's markets), a manual clock, the
// fixed result blocks of the shell, an owner frame that notes its posts, and the events of the
// client's queue handed to the windows only when the test says so.
#pragma once

#include "app/shell/cmd_ids.h"
#include "app/shell/event_man.h"
#include "app/shell/symbol_manager.h"
#include "base/clock.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_QM.h"
#include "dmc/dmc_basemodule.h"
#include "platform/winui/testing.h"
#include "tests/app/alerts/result_frame.h"
#include "tests/app/shell/frame/loopback_login.h"

#include <boost/serialization/singleton.hpp>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace screening_test {

inline std::string Gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }
inline CEventMan& EventMan() { return boost::serialization::singleton<CEventMan>::get_mutable_instance(); }
inline CSymbolManager& Symbols() { return boost::serialization::singleton<CSymbolManager>::get_mutable_instance(); }

class CloudWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        qen::winui::testing::EnsureApplication();
        clock.set_local(2024, 3, 15, 10, 0, 0);
        qen::winui::testing::AnswerMessageBoxes([this](const qen::winui::testing::MessageBoxCall& call) {
            said.push_back(call.text);
            return IDOK;
        });
        ASSERT_TRUE(frame.Make());
        for (const char* name : {"信号云选股", "云选股", "云盯盘筛选", "临时选股"}) {
            const block_info block{Gbk(name), Gbk(name)};
            BlockApi::Create(block.category, block.name);
            AddBlockCmdId(block);
        }
    }

    void TearDown() override
    {
        qen::winui::testing::ResetHooks();
        NetApi::Stop();
        loopback.stop();
        QuoApi::Uninitialize();
        dmc_BM::get_mutable_instance().clear();
        frame.DestroyWindow();
    }

    // The client logged in, its quote module holding the server's markets.
    void LogIn()
    {
        quote_fixture::write_installation(client_tree.path(), quote_server::server_installation(dmc_test::small_data()));
        ASSERT_TRUE(QuoApi::Initialize(client_tree.path()));
        for (const auto& m : quote_server::server_installation(dmc_test::small_data()).markets)
            ASSERT_TRUE(QuoApi::AddMarket(m.id));
        loopback.start("tester");
    }

    // Hands the queued client events to the windows until the condition holds (bounded).
    bool DeliverUntil(const std::function<bool()>& done, int timeout_ms = 30000)
    {
        return qen::winui::testing::PumpUntil([&] {
            EventMan().ProcessEvents();
            return done();
        }, timeout_ms);
    }
    void Deliver()
    {
        EventMan().ProcessEvents();
        qen::winui::testing::Pump();
    }

    static void Push(std::vector<symbol_info> symbols, std::uint8_t group = 0, std::string plan = {},
                     std::uint16_t option = 0)
    {
        auto evt = std::make_shared<dm_evt_ta_select_recovery>();
        evt->group = group;
        evt->plan = std::move(plan);
        evt->option = option;
        evt->symbols = std::move(symbols);
        dmc_QM::get_mutable_instance().push_event(evt);
    }

    static std::vector<symbol_info> Members(const char* name)
    {
        std::vector<symbol_info> members;
        BlockApi::GetMemberList({Gbk(name), Gbk(name)}, members);
        return members;
    }

    qen::manual_clock clock;
    qen::scoped_clock clock_in_force{clock};
    temp_folder client_tree;
    frame_test::loopback_login loopback;
    ResultFrame frame;
    std::vector<std::wstring> said;
};

}  // namespace screening_test
