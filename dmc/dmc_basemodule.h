// The client's block modules, filled from block files and from the private-block text that the
// servers send, and written back to block files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dmc/block_file_state.h"
#include "modules/block/b_module.h"

class dmc_basemodule : public b_module {
public:
    // False, with the module untouched, for a file that cannot be read or is not well-formed.
    bool load_file(const std::string& path);
    // The same, telling a missing, an unreadable and a malformed file apart.
    block_file_state load_file_state(const std::string& path);
    // False, with the module untouched, for an empty text or one that is not well-formed.
    bool load_text(const std::string& text);
    // Writes the named categories that exist; the old file stays whole unless the new one was
    // written completely.
    bool save_file(const std::string& path, const std::vector<std::string>& categories);
    // Reads the text into a fresh module and takes its blocks over in one step only when it
    // loads, so that a bad text never wipes the blocks held. Lists the level-1 blocks before
    // and after.
    bool reload_text(const std::string& text, std::vector<block_info>& before, std::vector<block_info>& after);

protected:
    // The symbols of a market section, for SEC elements. None here: the client's modules that
    // know the quote module answer it.
    virtual void get_section_symbols(std::vector<symbol_info>& symbols, uint16_t section_id);

private:
    bool read_into(b_module& target, const std::string& text);
};

// The system and user blocks.
class dmc_BM : public dmc_basemodule {
public:
    static dmc_BM& get_mutable_instance();

protected:
    // The section's symbols as the client's quote module knows them (status mask 15).
    void get_section_symbols(std::vector<symbol_info>& symbols, uint16_t section_id) override;
};

// The private blocks that the servers send; never written to a file.
class dmc_PrivBM : public dmc_basemodule {
public:
    static dmc_PrivBM& get_mutable_instance();
};
