/*
 * Loads a text table of characters and their readings into two maps and answers lookups of
 * initials from them. One map has the first initial of each character read, the other the full
 * list for characters with several.
 */
#include "app/config/pinyin_table.h"

#include "app/config/config_paths.h"

#include "base/strutil.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace {

void read_line(const std::string& line, std::map<uint16_t, std::vector<char>>& all, std::map<uint16_t, char>& first) {
    std::vector<std::string> tokens;
    qen::str::split_s(tokens, line, " ");
    if (tokens.size() < 2 || tokens[0].size() != 2) return;
    // The casts matter where char is signed: bytes B0 and A1 must give 0xB0A1, not a sum with
    // negative parts.
    const uint16_t key = static_cast<uint16_t>(static_cast<unsigned char>(tokens[0][0]) * 256 +
                                               static_cast<unsigned char>(tokens[0][1]));
    std::vector<char> initials;
    for (size_t i = 1; i < tokens.size(); ++i)
        if (std::find(initials.begin(), initials.end(), tokens[i][0]) == initials.end()) initials.push_back(tokens[i][0]);
    first[key] = initials.front();
    // `initials` is moved from here, so the first initial has to be taken before this line.
    if (initials.size() >= 2) all[key] = std::move(initials);
}

}  // namespace

bool CPinyinTable::Load() {
    m_allInitials.clear();
    m_firstInitial.clear();
    std::ifstream in(config_xml::sys_file("py.dt"), std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        // Lines end with LF or CR LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        read_line(line, m_allInitials, m_firstInitial);
    }
    return true;
}

char CPinyinTable::GetInitial(uint16_t code) const {
    if ((code >> 8) == 0) return static_cast<char>(code);
    // A code below 0xA2C5 wraps round to a large value, so the one test against 19 checks both
    // ends. 0xA2CE gives 9 and ':', 0xA2CF gives 10 and 'a'.
    const uint16_t k = static_cast<uint16_t>(code - 0xA2C5);
    if (k <= 19) return static_cast<char>(k <= 9 ? '1' + k : 'a' + (k - 10));
    const auto it = m_firstInitial.find(code);
    return it == m_firstInitial.end() ? '*' : it->second;
}

bool CPinyinTable::GetInitials(uint16_t code, std::vector<char>& initials) const {
    const auto it = m_allInitials.find(code);
    if (it == m_allInitials.end()) return false;
    initials = it->second;
    return true;
}
