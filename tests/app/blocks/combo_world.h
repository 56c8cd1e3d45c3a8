// The composite store's world: the fixture's quote installation, an empty block store, the user
// directory in the test's folder, and shell hooks that record what the store asks of the shell.
#pragma once

#include "app/blocks/combo_blocks.h"
#include "app/blocks/combo_shell_hooks.h"
#include "app/blocks/combo_symbol.h"
#include "base/common/xpath.h"
#include "tests/app/shell/quote_world.h"
#include "platform/codec/dm_rec_info.h"
#include "tools/quote-server/record_builder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace combo_test {

// What the store asked of the shell.
struct ShellCalls {
    std::vector<block_info> cmdIdsAdded, cmdIdsRemoved, broadcast;
    std::vector<symbol_info> wizardAdded;
    std::vector<std::wstring> messages;
    std::vector<std::string> logLines;

    void Install()
    {
        ComboShellHooks& hooks = GetComboShellHooks();
        hooks.addBlockCmdId = [this](const block_info& b) { cmdIdsAdded.push_back(b); };
        hooks.removeBlockCmdId = [this](const block_info& b) { cmdIdsRemoved.push_back(b); };
        hooks.addWizardSymbol = [this](const symbol_info& s) { wizardAdded.push_back(s); };
        hooks.reportFault = [this](const std::string& line, const std::wstring& message) {
            logLines.push_back(line);
            messages.push_back(message);
        };
        // From the worker thread: kept apart from the UI thread's reads by the test's own waits.
        hooks.broadcastBlock = [this](const block_info& b) { broadcast.push_back(b); };
    }
    static void Uninstall() { GetComboShellHooks() = ComboShellHooks{}; }
};

inline block_info Combo(const std::string& name) { return {ComboCategory(), name}; }

struct DayBar {
    uint32_t date;
    double close;
};

// Day bars (items 102, 104, 107, 108, 105, 211, 214) around each close.
inline qen::rs::recordset DayBars(const std::vector<DayBar>& bars)
{
    dm_rec_info fields;
    fields.append({102, 104, 107, 108, 105, 211, 214});
    qen::rs::recordset rs = quote_server::blank_records(fields, static_cast<uint32_t>(bars.size()));
    for (size_t i = 0; i < bars.size(); ++i) {
        const int row = static_cast<int>(i);
        const double c = bars[i].close;
        quote_server::put_date(rs, row, 102, qen::xdate(bars[i].date));
        quote_server::put_bar(rs, row, {c - 0.5, c + 1, c - 1, c, 100, 100 * c});
    }
    return rs;
}

class ComboStoreWorld : public QuoteWorld {
protected:
    void SetUp() override
    {
        QuoteWorld::SetUp();
        const std::string root = tree.path();
        XPath::SetProgramFileSource([root] { return root + "/velmor"; });
        std::filesystem::create_directories(XPath::GetUserPath());
        shell.Install();
    }
    void TearDown() override
    {
        ShellCalls::Uninstall();
        QuoteWorld::TearDown();
    }

    std::string UserFile(const char* name) const { return XPath::CombinePath(XPath::GetUserPath(), name); }

    ShellCalls shell;
};

}  // namespace combo_test
