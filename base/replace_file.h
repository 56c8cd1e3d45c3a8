// Replacing a file whole: the contents go to "<path>.tmp", every write and the close are
// checked, and only then is the temporary file renamed over the old one, which stays as it was
// when anything fails.
#pragma once

#include <string>

namespace qen {

// False (old file untouched, temporary file removed) when any step fails.
bool replace_file(const std::string& path, const std::string& contents);
// The same, the new file getting exactly the permission bits `mode` (0600 for a file that only
// its owner may read), whatever the umask or a leftover temporary file had.
bool replace_file(const std::string& path, const std::string& contents, unsigned mode);

}  // namespace qen
