// Payloads of posted messages that are never delivered: a message posted to a window that is
// destroyed before it is handled is dropped, and the releaser registered for its message id
// frees what its parameters carry, exactly once.
#pragma once

#include "platform/win/win.h"

#include <functional>

namespace qen::winui {

using PostedMessageReleaser = std::function<void(UINT message, WPARAM wp, LPARAM lp)>;

// Replaces the releaser of one message id; an empty function removes it.
void SetPostedMessageReleaser(UINT message, PostedMessageReleaser releaser);

}  // namespace qen::winui
