// A market folder may be a tree of hard links to one market shared by several servers (the
// desktop journeys link one generated market into each run's folder rather than copy 230 MB of
// it). A file of such a tree is made the folder's own before the server writes it, so that the
// shared market and the other servers never see the write.
#pragma once

#include <string>

namespace quote_server {

// Before the file is written whole again: a linked file is unlinked, so that the write makes a
// new one. A file with no other link, or none at all, is left as it is.
void unlink_if_shared(const std::string& path);

// Before the file is changed in place: a linked file is replaced by a copy of its own. False when
// the copy could not be made (the file is then left linked and must not be written).
bool own_copy_if_shared(const std::string& path);

}  // namespace quote_server
