/*
 * Fills the composite store's hook table with lambdas that forward to the shell, and stops the
 * calculation at shutdown. The lambdas capture nothing and look up the singletons when called, so
 * installing them needs no frame.
 */
#include "app/shell/frame/combo_shell_hooks_install.h"

#include "app/blocks/combo_shell_hooks.h"
#include "app/blocks/combo_task.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/frame/frame_manager.h"
#include "app/shell/hot_key.h"
#include "app/shell/program_log.h"
#include "platform/winui/dialog.h"

#include <boost/serialization/singleton.hpp>

namespace velmor {

void InstallComboShellHooks()
{
    ComboShellHooks& hooks = GetComboShellHooks();
    hooks.addBlockCmdId = [](const block_info& block) { AddBlockCmdId(block); };
    hooks.removeBlockCmdId = [](const block_info& block) { RemoveBlockCmdId(block); };
    hooks.addWizardSymbol = [](const symbol_info& symbol) {
        CHotKey& wizard = boost::serialization::singleton<CHotKey>::get_mutable_instance();
        wizard.AddSymbol(symbol);
        wizard.SortItems();
    };
    hooks.broadcastBlock = [](const block_info& block) {
        // Null as the frame to skip: the store acts for no particular frame, so all registered
        // ones are told.
        boost::serialization::singleton<CFrameManager>::get_mutable_instance().BroadcastBlock(nullptr, block);
    };
    hooks.reportFault = [](const std::string& log_line, const std::wstring& message) {
        WriteProgramLog(log_line);
        AfxMessageBox(message.c_str());
    };
}

void StopComboTask()
{
    // On false the shutdown carries on with a log line; the wait is not repeated.
    if (!TheComboTask().Stop(std::chrono::seconds(10)))
        WriteProgramLog("the composite calculation did not stop within 10 seconds");
}

}  // namespace velmor
