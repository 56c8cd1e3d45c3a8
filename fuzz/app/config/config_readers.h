// The configuration readers that the config fuzz target drives, one per file: the first byte of
// an input picks one (its index modulo the count), the rest is the file. The seed writer names
// its seeds by the same table.
#pragma once

#include <cstddef>

struct config_reader {
    bool user;         // the file goes to the user folder
    const char* file;  // its name there
    void (*read)();    // loads the record from it and, for records that save, writes it back
};

const config_reader* config_readers();
std::size_t config_reader_count();
// The shipped colour scheme's name, which the scheme readers load and save.
inline constexpr const char* kFuzzSchemeName = "Black";
