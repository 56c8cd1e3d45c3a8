/*
 * Moves block documents between disk, text and the block modules. Each load ends in read_into,
 * which supplies the section lookup: load_text fills this module directly, while reload_text fills
 * a separate one and then hands it to replace_content. Saving goes the other way, from the module
 * through XML text to the file.
 */
#include "dmc/dmc_basemodule.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dmc/block_document.h"
#include "dmc/dmc_QM.h"
#include "base/replace_file.h"

namespace {

bool read_whole_file(const std::string& path, std::string& contents)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream buffer;
    buffer << file.rdbuf();
    // An empty file passes: inserting no characters sets the fail state on buffer, not on file.
    // The contents are then empty, which read_into refuses, so load_file_state reports malformed.
    if (file.bad())
        return false;
    contents = buffer.str();
    return true;
}

}  // namespace

void dmc_basemodule::get_section_symbols(std::vector<symbol_info>&, uint16_t) {}

bool dmc_basemodule::load_file(const std::string& path)
{
    return load_file_state(path) == block_file_state::loaded;
}

block_file_state dmc_basemodule::load_file_state(const std::string& path)
{
    std::error_code error;
    // exists() returns false both when there is no file and when the query itself fails; error is
    // set only for the failure.
    if (!std::filesystem::exists(path, error))
        return error ? block_file_state::unreadable : block_file_state::missing;
    std::string xml;
    // A directory exists but is not a regular file, so it counts as unreadable.
    if (!std::filesystem::is_regular_file(path, error) || !read_whole_file(path, xml))
        return block_file_state::unreadable;
    return load_text(xml) ? block_file_state::loaded : block_file_state::malformed;
}

bool dmc_basemodule::read_into(b_module& target, const std::string& text)
{
    if (text.empty())
        return false;
    // The lookup is called on this, not on target: reload_text passes a plain b_module, which has
    // no get_section_symbols of its own.
    return read_block_document(text, target, [this](std::vector<symbol_info>& symbols, uint16_t section_id) {
        get_section_symbols(symbols, section_id);
    });
}

bool dmc_basemodule::load_text(const std::string& text)
{
    return read_into(*this, text);
}

bool dmc_basemodule::save_file(const std::string& path, const std::vector<std::string>& categories)
{
    std::string xml;
    // The file is touched only after the whole document has been built in memory.
    return write_block_document(*this, categories, xml) && qen::replace_file(path, xml);
}

bool dmc_basemodule::reload_text(const std::string& text, std::vector<block_info>& before,
                                 std::vector<block_info>& after)
{
    b_module fresh;
    if (!read_into(fresh, text))
        return false;
    replace_content(fresh, before, after);
    return true;
}

dmc_BM& dmc_BM::get_mutable_instance()
{
    static dmc_BM instance;
    return instance;
}

void dmc_BM::get_section_symbols(std::vector<symbol_info>& symbols, uint16_t section_id)
{
    dmc_QM::get_mutable_instance().get_section_symbol_info_vector(symbols, section_id, 15);
}

dmc_PrivBM& dmc_PrivBM::get_mutable_instance()
{
    static dmc_PrivBM instance;
    return instance;
}
