// Why a block file did or did not load.
#pragma once

enum class block_file_state {
    loaded,
    missing,     // no such file: nothing to keep
    unreadable,  // it exists but cannot be read: it must never be written over this run
    malformed,   // it was read but is not a block document
};
