// The calculation task's world: the client logged in to the loopback server, the members' day
// history and share structures downloaded into the client's tree (where the index builder reads
// them), composites in the block store, and a window that takes the task's lines.
#pragma once

#include "app/blocks/combo_task.h"
#include "base/common/xstr.h"
#include "tests/app/blocks/combo_world.h"
#include "tests/data/data_world.h"
#include "tests/tools/quote-server/server_harness.h"
#include "platform/winui/testing.h"

#include <functional>

namespace combo_test {

// The task's lines as the refresh window shows them, in UTF-8.
class LineWindow : public CWnd {
public:
    std::vector<std::string> lines;
    // For each line, the notification (counted from 0) that brought it.
    std::vector<size_t> notificationOf;
    size_t notifications = 0;
    // Called with each line while the worker waits for the answer.
    std::function<void(const std::string&)> onLine;

    bool Make() { return CreateEx(0, nullptr, L"lines", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr) != FALSE; }
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override
    {
        if (message == ComboNotifyMessage()) {
            EXPECT_EQ(wp, CComboSymbolTask::kNotifyText);
            // Several lines of a build may come in one notification, as the log shows them.
            const std::string text = XStr::GBK2UTF8(reinterpret_cast<const ComboTaskNotify*>(lp)->text);
            for (std::size_t from = 0;;) {
                const std::size_t end = text.find("\r\n", from);
                lines.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
                notificationOf.push_back(notifications);
                if (onLine) onLine(lines.back());
                if (end == std::string::npos) break;
                from = end + 2;
            }
            ++notifications;
            return 0;
        }
        return CWnd::WindowProc(message, wp, lp);
    }
    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    // The notification that brought the line; SIZE_MAX when it did not come.
    size_t NotificationOf(const std::string& line) const
    {
        const auto it = std::find(lines.begin(), lines.end(), line);
        return it == lines.end() ? SIZE_MAX : notificationOf[static_cast<size_t>(it - lines.begin())];
    }
};

class ComboTaskWorld : public data_test::served_world {
protected:
    static void SetUpTestSuite() { qen::winui::testing::EnsureApplication(); }

    void SetUp() override
    {
        served_world::SetUp();
        const std::string root = client_tree.path();
        data_test::main_path_is(root);
        shell.Install();
        ASSERT_TRUE(window.Make());
    }
    void TearDown() override
    {
        EXPECT_TRUE(TheComboTask().Stop(std::chrono::seconds(60)));
        window.DestroyWindow();
        ShellCalls::Uninstall();
        dmc_BM::get_mutable_instance().clear();
        served_world::TearDown();
    }

    // The first `count` plain stocks of the server's stock market.
    std::vector<symbol_info> ServerStocks(size_t count)
    {
        std::vector<symbol_info> all, out;
        QuoApi::GetMarketSymbolInfoVector(all, stock, 15);
        for (const symbol_info& s : all)
            if (!QuoApi::SymbolIsIndex(s) && out.size() < count) out.push_back(s);
        return out;
    }

    // Day history of the calendar index and the members, and the members' share structures,
    // downloaded from the server; answers the calendar's days.
    void Download(const std::vector<symbol_info>& members)
    {
        ASSERT_NO_FATAL_FAILURE(log_in());
        ASSERT_NO_FATAL_FAILURE(know_market(stock));
        std::vector<symbol_info> all{calendar};
        all.insert(all.end(), members.begin(), members.end());
        for (const symbol_info& s : all) {
            forget_events();
            ASSERT_TRUE(NetApi::RequestHistory(s, 101, 1000, true, false));
            ASSERT_TRUE(await<dm_evt_history_recovery>([&](const auto& e) { return e.symbol == s; })) << s.code;
        }
        for (const symbol_info& s : members) {
            forget_events();
            ASSERT_TRUE(NetApi::RequestShrStru(s));
            ASSERT_TRUE(await<dm_evt_shr_stru_recovery>([&](const auto& e) { return e.symbol == s; })) << s.code;
        }
        qen::rs::recordset bars;
        int count = 0;
        ASSERT_EQ(QuoApi::GetHistoryCount(count, calendar, 101), 0);
        ASSERT_EQ(QuoApi::GetHistoryByPos(bars, calendar, 101, 0, count, DividenMode{}), 0);
        days.clear();
        for (int i = 0; i < count; ++i) days.push_back(server_test::field_of<qen::xdate>(bars, i, 102).get_date());
        ASSERT_GT(days.size(), 30u);
    }

    void Define(const char* name, const char* code, uint32_t begin, int method, const std::vector<symbol_info>& members)
    {
        ASSERT_TRUE(CreateCombo(gbk(name), code, qen::xdate(begin), method));
        ASSERT_TRUE(SetComboMembers(gbk(name), members));
    }

    // Pumps until the line arrives (bounded generously).
    bool AwaitLine(const std::string& line)
    {
        return qen::winui::testing::PumpUntil([&] { return window.Has(line); }, 120000);
    }

    const symbol_info calendar{stock, "399001"};
    std::vector<uint32_t> days;
    ShellCalls shell;
    LineWindow window;
};

}  // namespace combo_test
