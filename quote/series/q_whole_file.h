// Reading a small file whole (pages, downloaded market files, recent trade days).
#pragma once

#include <string>

namespace qen {
class binbuffer;
}

// False when the file cannot be opened or read whole; an empty file gives an empty buffer.
// Files of 4 GiB or more are refused.
bool q_read_whole_file(const std::string& path, qen::binbuffer& bytes);
