// Publishing a screening result: the result block gets the symbols, and the owner frame and the
// other frames are told to show it. The frames lie above this library; the frame installs the two
// hooks at start-up (a test installs its own).
#pragma once

#include "base/symbol_info.h"
#include "modules/block/block_info.h"

#include <functional>
#include <vector>

class CWnd;

struct ResultFrameHooks {
    // The owner frame's screen index (0 when it has none).
    std::function<int(CWnd* owner_frame)> screenIndex;
    // Posts the block to every frame but the owner.
    std::function<void(CWnd* owner_frame, const block_info& block)> broadcastBlock;
};

// The fixed result lists the shell makes at start-up: each is the block of that category and name.
enum class ResultList {
    kTemporary,     // 临时选股, the condition screening's
    kCloud,         // 云选股
    kSignalCloud,   // 信号云选股, the report bar's
    kCloudStaring,  // 云盯盘筛选, the signal screening's
};
const block_info& GetResultBlock(ResultList list);

// The process's hooks (UI thread only).
ResultFrameHooks& GetResultFrameHooks();

// Replaces the block's members by the symbols, in their order and each once, in one step (the old
// members stay when that fails); the member count afterwards.
int FillResultBlock(const block_info& block, const std::vector<symbol_info>& symbols);

// What the owner frame is posted besides the block itself.
struct ResultShow {
    unsigned long pageCommand = 0;  // the page that lists the block; 0: none
    bool postListCommand = false;   // the block's own command, which makes the page list it
    bool makeCurrent = true;        // the block's list becomes current on the owner's screen
};

// The symbol list of the block is rebuilt and (unless asked not to) made current on the owner's screen; the owner is
// posted the page command, the block's command and the block, in that order; the other frames get
// the block.
void ShowResultBlock(CWnd* owner_frame, const block_info& block, const ResultShow& show);
