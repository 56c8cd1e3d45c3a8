#pragma once
// Sharing modes on an open file: a deny-write opening is refused while another opening
// may write, a deny-read opening while another may read, and the other way round;
// openings that deny nothing succeed together. Released when the descriptor is closed.

namespace qen {

bool acquire_share_mode(int fd, bool may_write, bool deny_write, bool deny_read);

}  // namespace qen
