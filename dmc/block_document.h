// The block file: an XML document in UTF-8 holding categories (CATEGORY), their level-1 blocks
// (BLK), level-2 blocks (BLK2, read only), members (M) and section references (SEC, read only).
// Names and codes are GBK in memory and UTF-8 in the document.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/symbol_info.h"

class b_module;

// The symbols of a market section, for SEC elements.
using section_lookup = std::function<void(std::vector<symbol_info>& symbols, uint16_t section_id)>;

// Reads the categories of the document into the module; false, with the module untouched,
// when the text is not well-formed XML.
bool read_block_document(const std::string& xml, b_module& target, const section_lookup& sections);

// The document holding the named categories of the module that exist, in the order named.
bool write_block_document(const b_module& source, const std::vector<std::string>& categories, std::string& xml);
