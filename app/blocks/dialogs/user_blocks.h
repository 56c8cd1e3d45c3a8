// The user's own block category and the texts its dialogs share.
#pragma once

#include "modules/block/block_info.h"
#include "platform/win/cstring.h"

class CWnd;

#include <functional>
#include <string>
#include <vector>

namespace user_blocks {

// "自选板块" in code page 936: the category of the user's blocks.
const std::string& Category();
block_info Block(const std::string& name);

std::wstring Wide(const std::string& gbk);
std::string Gbk(const CString& text);

// The short name proposed for a block name: every pinyin initials string the wizard gives for it,
// run together.
std::string Initials(const std::string& name);

// The blocks of a list tab: 0 the eleven watch lists, else the user blocks in store order.
std::vector<block_info> TabBlocks(int tab);

// Makes the block, gives it a command id and teaches the keyboard wizard its short name (an empty
// short name: the wizard indexes the display text). Shows the refusal and answers false when the
// name is taken or the store refuses.
bool CreateUserBlock(const std::string& name, const std::string& short_name);
// Asks for a new block's name and short name and makes it; false on cancel or refusal.
bool AskNewUserBlock(CWnd* parent, std::string& name);
// Asks for a new name (the old one and its initials proposed), makes that block with the old one's
// members and removes the old one; false on cancel or refusal, nothing changed.
bool AskRenameUserBlock(CWnd* parent, const std::string& old_name, std::string& new_name);
// Takes the block out of the store and of the command ids.
void RemoveUserBlock(const std::string& name);

// A block changed (made, renamed, removed, reordered or its members): its cached page is dropped,
// the "Block" message goes to the owner (when there is one) and the broadcaster the frame installs
// at start-up sends it to every other frame; the main frame then saves the block files, so that
// no change waits for the exit.
void Announce(const block_info& block, CWnd* owner = nullptr);
// An empty function: nothing goes to the other frames (tests, before the frame is up).
void SetBroadcaster(std::function<void(CWnd* skip, const block_info& block)> broadcaster);

}  // namespace user_blocks
