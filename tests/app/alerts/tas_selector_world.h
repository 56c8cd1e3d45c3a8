// The screening run over the client's symbol table: generated stocks of which two carry ST names
// and one each is suspended (status 2) and delisted (status 4), and conditions whose answers the
// test scripts, each recording the symbols it was asked about.
#pragma once

#include "app/alerts/tas_selector.h"
#include "base/strutil.h"
#include "dmc/QuoApi.h"
#include "tests/app/formulas/formula_fixture.h"
#include "tests/dmc/client_world.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace alerts_test {

using formula_test::gbk;

// A condition answering by a rule; its clones share the record of what was asked.
class ScriptedStudy : public TAS_Study {
public:
    struct AskLog {
        std::mutex mutex;
        std::vector<symbol_info> symbols;
    };

    explicit ScriptedStudy(std::function<bool(const symbol_info&)> answer, bool enabled = true)
        : TAS_Study("scripted", kStudyKindQuote), m_answer(std::move(answer)), m_asked(std::make_shared<AskLog>())
    {
        SetEnabled(enabled);
    }

    bool Evaluate(const symbol_info& symbol, std::string&) override
    {
        {
            std::lock_guard hold(m_asked->mutex);
            m_asked->symbols.push_back(symbol);
        }
        return m_answer(symbol);
    }
    TAS_StudyPtr Clone() const override { return std::make_shared<ScriptedStudy>(*this); }

    std::vector<symbol_info> Asked() const
    {
        std::lock_guard hold(m_asked->mutex);
        return m_asked->symbols;
    }

private:
    std::function<bool(const symbol_info&)> m_answer;
    std::shared_ptr<AskLog> m_asked;
};

class ScreeningWorld : public dmc_test::client_world {
protected:
    static constexpr int kStocks = 24;

    quote_fixture::installation installation() const override
    {
        quote_server::data_options options = dmc_test::small_data();
        options.stock_symbols = kStocks;
        quote_fixture::installation inst = quote_server::server_installation(options);
        auto& symbols = inst.markets[0].symbols;
        for (const auto& [code, name, status] : kMarked)
            for (auto& s : symbols)
                if (s.code == code) {
                    s.name = name;
                    s.status = status;
                }
        return inst;
    }

    // The first n generated stocks ("100000" on), in table order.
    static std::vector<symbol_info> Candidates(int n)
    {
        std::vector<symbol_info> out;
        for (int i = 0; i < n; ++i) out.push_back({stock, std::to_string(100000 + i)});
        return out;
    }

    // The log lines queued so far.
    static std::vector<std::string> Log(TAS_Selector& selector)
    {
        std::vector<std::string> lines;
        for (std::string line; selector.PopMessage(line);) lines.push_back(line);
        return lines;
    }

    // The log a whole run of `candidates` gives when `selected` pass, in candidate order.
    static std::vector<std::string> ExpectedLog(size_t candidates, const std::vector<symbol_info>& selected)
    {
        std::vector<std::string> lines{qen::str::format(gbk("开始选股, 待选股票%d只......").c_str(), int(candidates))};
        for (const symbol_info& s : selected)
            lines.push_back(qen::str::format(gbk("%s %s 符合选股条件").c_str(), s.code.c_str(),
                                             QuoApi::GetSymbolName(s).c_str()));
        lines.push_back(qen::str::format(gbk("选股结束, 共选择出%d只股票。").c_str(), int(selected.size())));
        return lines;
    }

    // Waits, bounded generously, for the workers to end by themselves.
    static bool Ended(TAS_Selector& selector)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (selector.IsRunning() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return !selector.IsRunning();
    }

    // Codes of the generated stock table given ST names or another status.
    struct Marked {
        const char* code;
        const char* name;
        uint8_t status;
    };
    static constexpr Marked kMarked[] = {
        {"100001", "*ST Alpha", 1}, {"100002", "ST Beta", 1}, {"100003", "Suspended Co", 2}, {"100004", "Delisted Co", 4}};
};

}  // namespace alerts_test
