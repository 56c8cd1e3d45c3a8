// Display texts of the analysis snapshot items and of the signal codes, in code page 936.
#include <cstdlib>
#include <string>

#include "quote/module/q_module.h"

namespace {

// Written as byte escapes, two bytes to a character, so the texts stay in code page 936 whatever
// encoding the source file is read in. The constants are shared by the value texts and the signal
// texts below.
const char* const bottom = "\xB5\xD7";                 // 底
const char* const top = "\xB6\xA5";                    // 顶
const char* const bottom_formed = "\xB5\xD7\xD0\xCE\xB3\xC9";  // 底形成
const char* const top_formed = "\xB6\xA5\xD0\xCE\xB3\xC9";     // 顶形成
const char* const upward = "\xCF\xF2\xC9\xCF";         // 向上
const char* const downward = "\xCF\xF2\xCF\xC2";       // 向下
const char* const bottom_divergence = "\xB5\xD7\xB1\xB3\xC0\xEB";  // 底背离
const char* const top_divergence = "\xB6\xA5\xB1\xB3\xC0\xEB";     // 顶背离
const char* const lower_range = "\xCF\xC2\xC5\xCC\xD5\xFB";        // 下盘整
const char* const upper_range = "\xC9\xCF\xC5\xCC\xD5\xFB";        // 上盘整
const char* const buy1 = "\xD2\xBB\xC2\xF2";   // 一买
const char* const sell1 = "\xD2\xBB\xC2\xF4";  // 一卖
const char* const buy2 = "\xB6\xFE\xC2\xF2";   // 二买
const char* const sell2 = "\xB6\xFE\xC2\xF4";  // 二卖
const char* const buy3 = "\xC8\xFD\xC2\xF2";   // 三买
const char* const sell3 = "\xC8\xFD\xC2\xF4";  // 三卖

// Values from 1 to 5 and their negatives mostly mirror each other, top against bottom, but the
// sign alone does not give the direction: 2 and -10 read upward, -2 and 10 downward. Zero and
// unlisted values give an empty text.
std::string fractal_text(int32_t value)
{
    switch (value) {
    case -1: return bottom;
    case 1: return top;
    case -3: case -4: return bottom_formed;
    case -5: return "\xC7\xBF\xB5\xD7\xD0\xCE\xB3\xC9";  // 强底形成
    case 3: case 4: return top_formed;
    case 5: return "\xC7\xBF\xB6\xA5\xD0\xCE\xB3\xC9";  // 强顶形成
    case -10: case 2: return upward;
    case 10: case -2: return downward;
    default: return std::string();
    }
}

std::string momentum_text(int32_t value)
{
    switch (value) {
    case -1: return "\xB6\xAF\xC1\xA6\xB5\xD7";  // 动力底
    case 1: return "\xB6\xAF\xC1\xA6\xB6\xA5";   // 动力顶
    case -2: return bottom_divergence;
    case 2: return top_divergence;
    default: return std::string();
    }
}

// The trend state is a signed byte: larger values wrap.
std::string trend_text(int32_t value)
{
    // Only the low byte picks a named state: 258 becomes 2 and 254 becomes -2, and both read as
    // lower_range.
    const int8_t low = static_cast<int8_t>(value & 0xFF);
    // The sign is dropped, so 3 and -3 are both buy1. Adding ten turns a state into its upper or
    // sell counterpart, as 3 to 13. Widening to int first keeps abs exact for -128.
    switch (std::abs(int{low})) {
    case 2: return lower_range;
    case 12: return upper_range;
    case 3: return buy1;
    case 13: return sell1;
    case 4: return buy2;
    case 14: return sell2;
    case 5: return buy3;
    case 15: return sell3;
    default: break;
    }
    // Reached when the low byte names no state. The sign is taken from the full value, not the
    // wrapped byte: 200 wraps to -56 but still reads downward.
    if (value > 0)
        return downward;
    if (value < 0)
        return upward;
    return std::string();
}

}  // namespace

// Numbers without a name, such as 6005 to 6007, give an empty string, so callers can test for
// that.
std::string q_module::get_ta_memory_name(uint16_t item)
{
    switch (item) {
    case 6000: return "\xB7\xD6\xD0\xCD\xD7\xB4\xCC\xAC";                  // 分型状态
    case 6001: return "\xB7\xD6\xD0\xCD\xB6\xA5\xB5\xD7\xC9\xFD\xBD\xB5";  // 分型顶底升降
    case 6002: return "\xB1\xCA\xD7\xB4\xCC\xAC";                          // 笔状态
    case 6003: return "\xB1\xCA\xD6\xD0\xBC\xCC";                          // 笔中继
    case 6004: return "\xB6\xAF\xC1\xA6";                                  // 动力
    case 6008: return "\xB1\xCA\xD7\xDF\xCA\xC6\xD7\xB4\xCC\xAC";          // 笔走势状态
    case 6009: return "\xB7\xD6\xD0\xCD\xB1\xCA\xD7\xDF\xCA\xC6\xD7\xB4\xCC\xAC";  // 分型笔走势状态
    case 6010: return "\xB1\xCA\xD6\xD0\xCA\xE0\xB8\xF6\xCA\xFD";          // 笔中枢个数
    case 6011: return "\xB7\xD6\xD0\xCD\xB1\xCA\xD6\xD0\xCA\xE0\xB8\xF6\xCA\xFD";  // 分型笔中枢个数
    default: return std::string();
    }
}

// The item chooses how value is read: 3 is a formed top for item 6000, a first buy for 6008 and
// plain "3" for 6010.
std::string q_module::get_ta_memory_string(uint16_t item, int32_t value)
{
    switch (item) {
    case 6000: case 6002: return fractal_text(value);
    case 6001: case 6003: case 6010: case 6011: return std::to_string(value);
    case 6004: return momentum_text(value);
    case 6008: case 6009: return trend_text(value);
    default: break;
    }
    // Items 7000 to 8000, both ends included, are shown as plain numbers although
    // get_ta_memory_name has no name for them. Other unlisted items give an empty text.
    return item >= 7000 && item <= 8000 ? std::to_string(value) : std::string();
}

// Type 4 has no name and gives an empty string, like the other unlisted types.
std::string q_module::get_ta_signal_name(uint16_t type)
{
    switch (type) {
    case 1: return "\xB7\xD6\xD0\xCD\xB1\xCA";          // 分型笔
    case 2: return "\xB7\xD6\xB1\xCA";                  // 分笔
    case 3: return "\xB6\xAF\xC1\xA6";                  // 动力
    case 5: return "\xD2\xBB\xB8\xF9\xBD\xEE";          // 一根筋
    case 6: return "\xB7\xD6\xD0\xCD\xB6\xCE";          // 分型段
    case 7: return "\xB1\xCA\xD6\xD0\xCA\xE0";          // 笔中枢
    case 8: return "\xB7\xD6\xD0\xCD\xB1\xCA\xD6\xD0\xCA\xE0";  // 分型笔中枢
    default: return std::string();
    }
}

// Codes come in pairs that differ only in bit 0x8000: without it the top or sell side, with it the
// bottom or buy side. Thus 8 is sell1 and 0x8008, which is 0x8000 + 8, is buy1. A new pair should
// keep this pattern.
std::string q_module::get_ta_signal_string(uint16_t code)
{
    switch (code) {
    case 1: return top;
    case 0x8001: return bottom;
    case 2: return top_formed;
    case 0x8002: return bottom_formed;
    case 3: return "\xC7\xBF\xCA\xC6\xB6\xA5\xD0\xCE\xB3\xC9";       // 强势顶形成
    case 0x8003: return "\xC7\xBF\xCA\xC6\xB5\xD7\xD0\xCE\xB3\xC9";  // 强势底形成
    case 4: return top_divergence;
    case 0x8004: return bottom_divergence;
    case 5: return "\xCB\xC0\xB2\xE6";       // 死叉
    case 0x8005: return "\xBD\xF0\xB2\xE6";  // 金叉
    case 6: return "\xBA\xEC\xB1\xE4\xC2\xCC";       // 红变绿
    case 0x8006: return "\xC2\xCC\xB1\xE4\xBA\xEC";  // 绿变红
    case 7: return upper_range;
    case 0x8007: return lower_range;
    case 8: return sell1;
    case 0x8008: return buy1;
    case 9: return sell2;
    case 0x8009: return buy2;
    case 10: return sell3;
    case 0x800A: return buy3;
    default: return std::string();
    }
}
