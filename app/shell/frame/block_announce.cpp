/*
 * Turns one block change into a symbol-list reset followed by messages, so that a frame handling
 * its message finds the list already reset.
 */
#include "app/shell/frame/block_announce.h"

#include "app/shell/cmd_ids.h"
#include "app/shell/frame/frame_manager.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/xmessage.h"

#include <boost/serialization/singleton.hpp>

namespace velmor {

void AnnounceBlockChange(const block_info& block, CWnd* owner_frame)
{
    boost::serialization::singleton<CSymbolManager>::get_mutable_instance().ResetSymbolList(GetBlockCmdId(block));
    if (owner_frame) XMsgSender(owner_frame).PostBlock(block);
    // The owner is passed as the frame to skip, since it was posted to just above.
    boost::serialization::singleton<CFrameManager>::get_mutable_instance().BroadcastBlock(owner_frame, block);
}

}  // namespace velmor
