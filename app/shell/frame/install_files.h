// The installation folder as the program needs it at start-up: its folders exist and can be
// written, and every shipped file is there. A missing shipped file is written from the
// program's own copy, never over an existing file; a shipped XML file that does not parse is
// set aside as "<name>.bad" (numbered, never over an earlier copy), logged with its name and the
// parser's error, and written afresh from the program's copy. The user folder and the saved
// login record are never written here.
#pragma once

#include "app/shell/program_log.h"

#include <cstdint>
#include <string>

namespace velmor {

struct ShippedFile {
    const char* path;  // relative to the installation folder, '/' separated
    const unsigned char* bytes;
    std::size_t size;
};

// The program's copies of the shipped files.
const ShippedFile* ShippedFiles(int& count);

// False with `failure` naming the folder when a folder cannot be created or written.
bool PrepareInstallation(const std::string& main_path, std::string& failure);

}  // namespace velmor
