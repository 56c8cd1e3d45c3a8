/*
 * Turns a history type number into its Chinese name, first from a fixed table, then by two open
 * ranges for custom lengths.
 */
#include "app/alerts/periods/period_names.h"

#include "base/common/text_codec.h"

std::string GetHisTypeName(unsigned short his_type)
{
    static const struct {
        unsigned short type;
        const wchar_t* name;
    } kNames[] = {{1, L"1分钟"}, {2, L"5分钟"}, {3, L"15分钟"}, {4, L"30分钟"}, {5, L"60分钟"}, {6, L"120分钟"},
                  {101, L"日"},  {102, L"周"},  {103, L"月"},   {104, L"季"},   {105, L"年"},   {106, L"半年"},
                  {201, L"5秒"}, {202, L"10秒"}, {203, L"15秒"}, {204, L"30秒"}};
    for (const auto& n : kNames)
        if (n.type == his_type) return qen::text::wide_to_gbk(n.name);
    // Tested before 1000, which these values would pass too: 2005 gives "5日", 1045 gives "45分钟".
    if (his_type >= 2000) return std::to_string(his_type - 2000) + qen::text::wide_to_gbk(L"日");
    if (his_type >= 1000) return std::to_string(his_type - 1000) + qen::text::wide_to_gbk(L"分钟");
    return qen::text::wide_to_gbk(L"未知");
}
