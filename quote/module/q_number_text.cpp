#include "quote/module/q_number_text.h"

#include "base/strutil.h"

namespace {

// The leading number as the C library's atol reads it, kept modulo 2^16: the low 16 bits of
// a product and sum depend only on the low bits of their operands.
uint16_t leading_number_low16(const std::string& piece)
{
    size_t i = 0;
    while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-'))
        negative = piece[i++] == '-';
    uint16_t value = 0;
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i)
        value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(piece[i] - '0'));
    return negative ? static_cast<uint16_t>(0u - value) : value;
}

}  // namespace

std::vector<uint16_t> q_parse_number_list(const std::string& text)
{
    std::vector<std::string> pieces;
    qen::str::split_s(pieces, text, " \t\r\n,");
    std::vector<uint16_t> numbers;
    numbers.reserve(pieces.size());
    for (const std::string& piece : pieces) {
        const uint16_t n = leading_number_low16(qen::str::trim(piece));
        if (n != 0)
            numbers.push_back(n);
    }
    return numbers;
}
