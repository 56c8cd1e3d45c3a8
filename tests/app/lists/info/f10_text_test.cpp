// Splitting a company-information page: line feeds only, blank lines gone, the last line always
// there, and section titles of 2 to 6 characters between stars at a line's start.
#include "app/lists/info/f10_text.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::wstring> Lines(const F10Text& text)
{
    std::vector<std::wstring> lines;
    std::wstring_view line;
    for (int i = 0; text.GetLine(i, line); ++i) lines.emplace_back(line);
    return lines;
}

std::vector<std::pair<std::wstring, int>> Sections(const F10Text& text)
{
    std::vector<std::pair<std::wstring, int>> sections;
    for (const F10Section& s : text.sections) sections.emplace_back(s.title, s.line);
    return sections;
}

TEST(F10Text, SplitsAtLineFeedsAndFindsSections)
{
    using Strings = std::vector<std::wstring>;
    using Found = std::vector<std::pair<std::wstring, int>>;
    const struct {
        const wchar_t* page;
        Strings lines;
        Found sections;
    } cases[] = {
        {L"a\nb\n", {L"a", L"b", L""}, {}},                        // a trailing feed leaves an empty last line
        {L"a\n\n\nb", {L"a", L"b"}, {}},                            // blank lines vanish
        {L"a\r\nb", {L"a\r", L"b"}, {}},                            // a carriage return stays in its line
        {L"", {L""}, {}},
        {L"\n\t暂无此产品F10资料!", {L"\t暂无此产品F10资料!"}, {}},
        {L"☆公司概况☆\nx\n☆财务☆ more", {L"☆公司概况☆", L"x", L"☆财务☆ more"}, {{L"公司概况", 0}, {L"财务", 2}}},
        {L"☆一☆\n☆一二三四五六七☆\n ☆股东☆\n☆一二三四五六☆", {L"☆一☆", L"☆一二三四五六七☆", L" ☆股东☆", L"☆一二三四五六☆"},
         {{L"一二三四五六", 3}}},                                       // 1 and 7 characters, a star not first
        {L"☆ab\n☆cd", {L"☆ab", L"☆cd"}, {}},                        // the closing star is not on the line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.page)));
        F10Text text;
        text.Split(c.page);
        EXPECT_EQ(Lines(text), c.lines);
        EXPECT_EQ(Sections(text), c.sections);
    }
}

}  // namespace
