// What the composite store and its calculation need of the shell above them (the dynamic command
// ids, the keyboard wizard, the frames, the program log and message boxes), reached through
// functions that the shell installs at start-up. An empty hook does nothing, so the store works
// alone in tests and before the shell is up.
#pragma once

#include "base/symbol_info.h"
#include "modules/block/block_info.h"

#include <functional>
#include <string>

struct ComboShellHooks {
    // Gives the block a dynamic command id / takes it away.
    std::function<void(const block_info& block)> addBlockCmdId;
    std::function<void(const block_info& block)> removeBlockCmdId;
    // Adds the index symbol to the keyboard wizard and re-sorts its lists.
    std::function<void(const symbol_info& symbol)> addWizardSymbol;
    // Sends the "Block" message naming the block to every frame (called from the worker thread).
    std::function<void(const block_info& block)> broadcastBlock;
    // Logs a line and tells the user (UI thread).
    std::function<void(const std::string& log_line, const std::wstring& message)> reportFault;
};

ComboShellHooks& GetComboShellHooks();
