// The kept texts of a block's children's names: after each change of the names (one renamed,
// fewer, more, one put first, none) the texts are those of the names now; texts handed out
// before stay as they were; unchanged names get the kept texts; more blocks than are kept
// still get their own names' texts.
#include "app/shell/block_child_texts.h"
#include "base/common/xstr.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> Gbk(const std::vector<const char*>& utf8)
{
    std::vector<std::string> out;
    for (const char* u : utf8) out.push_back(XStr::UTF82GBK(u));
    return out;
}

void ExpectTextsOf(const qen::text::wide_texts& texts, const std::vector<std::string>& names)
{
    ASSERT_EQ(texts.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(CString(texts[i]), XStr::ASC2UNC(names[i])) << i;
}

std::shared_ptr<const qen::text::wide_texts> TextsOf(BlockChildTexts& kept, const block_info& block,
                                                      const std::vector<std::string>& names)
{
    const std::vector<std::string_view> views(names.begin(), names.end());
    return kept.Of(block, views);
}

TEST(BlockChildTextsTest, TextsFollowTheNamesAsTheyChange)
{
    BlockChildTexts kept;
    const block_info block("C", "P");
    const std::vector<std::vector<const char*>> steps = {
        {"煤炭开采", "焦炭加工", "煤化工"},
        {"煤炭开采", "焦炭加工", "洗精煤"},  // the last one renamed, to a name as long
        {"煤炭开采", "焦炭加工"},
        {"煤炭开采", "焦炭加工", "煤化工", "煤层气"},
        {"炼焦", "煤炭开采", "焦炭加工", "煤化工", "煤层气"},
        {"炼焦", "煤炭开采", "焦煤开采", "煤化工", "煤层气"},  // one in the middle, as long
        {"炼焦", "煤炭开采", "焦炭", "煤化工", "煤层气"},        // and shorter
        {},
        {"煤炭开采"},
    };
    std::shared_ptr<const qen::text::wide_texts> before;
    std::vector<std::string> names_before;
    for (const auto& step : steps) {
        const std::vector<std::string> names = Gbk(step);
        SCOPED_TRACE(XStr::GBK2UTF8(names.empty() ? std::string() : names.back()) + " of " + std::to_string(names.size()));
        const auto texts = TextsOf(kept, block, names);
        ExpectTextsOf(*texts, names);
        if (before) ExpectTextsOf(*before, names_before);  // handed out before: unchanged
        EXPECT_EQ(TextsOf(kept, block, names), texts) << "the same names get the kept texts";
        before = texts;
        names_before = names;
    }
    // Another block of the same names has texts of its own.
    const block_info other("C", "Q");
    ExpectTextsOf(*TextsOf(kept, other, Gbk({"煤化工"})), Gbk({"煤化工"}));
    ExpectTextsOf(*TextsOf(kept, block, names_before), names_before);
}

TEST(BlockChildTextsTest, MoreBlocksThanAreKeptStillGetTheirNamesTexts)
{
    BlockChildTexts kept;
    const size_t blocks = BlockChildTexts::kMaxBlocks + 10;
    for (size_t b = 0; b < blocks; ++b) {
        const std::vector<std::string> names = {"n" + std::to_string(b)};
        const auto texts = TextsOf(kept, block_info("C", "B" + std::to_string(b)), names);
        ASSERT_EQ(CString((*texts)[0]), XStr::ASC2UNC(names[0])) << b;
    }
    for (size_t b = 0; b < blocks; b += 997) {
        const std::vector<std::string> names = {"n" + std::to_string(b)};
        EXPECT_EQ(CString((*TextsOf(kept, block_info("C", "B" + std::to_string(b)), names))[0]),
                  XStr::ASC2UNC(names[0]));
    }
}

}  // namespace
