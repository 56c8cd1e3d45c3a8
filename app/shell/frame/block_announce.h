// The announcement that a block's members changed: its page is rebuilt when next shown, and the
// "Block" message goes to the feature's owner frame first, then once to every other frame.
#pragma once

#include "modules/block/block_info.h"

class CWnd;

namespace velmor {

// Without an owner frame every frame gets the message.
void AnnounceBlockChange(const block_info& block, CWnd* owner_frame);

}  // namespace velmor
