// Period names, and the period message to a chart window.
#include "app/alerts/periods/period_names.h"
#include "app/shell/xmessage.h"
#include "base/common/text_codec.h"
#include "platform/winui/testing.h"

#include <gtest/gtest.h>

namespace {

std::string gbk(const char* utf8) { return qen::text::wide_to_gbk(qen::text::utf8_to_wide(utf8)); }

TEST(PeriodNames, EveryKindOfHistoryType)
{
    const struct {
        unsigned short type;
        const char* name;
    } cases[] = {
        {1, "1分钟"},   {2, "5分钟"},   {3, "15分钟"},  {4, "30分钟"},  {5, "60分钟"}, {6, "120分钟"},
        {101, "日"},    {102, "周"},    {103, "月"},    {104, "季"},    {105, "年"},   {106, "半年"},
        {201, "5秒"},   {202, "10秒"},  {203, "15秒"},  {204, "30秒"},  {1003, "3分钟"}, {1999, "999分钟"},
        {2005, "5日"},  {2000, "0日"},  {1000, "0分钟"}, {65535, "63535日"}, {7, "未知"}, {0, "未知"},
        {107, "未知"},  {205, "未知"},  {999, "未知"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetHisTypeName(c.type), gbk(c.name)) << c.type;
}

TEST(PeriodMessage, ASenderWithoutAWindowPostsNothing)
{
    qen::winui::testing::EnsureApplication();
    CWnd never_created;
    // A message that were built and not delivered would be reported as a leak at exit.
    EXPECT_EQ(XMsgSender(nullptr).PostHistoryType(101), 0);
    EXPECT_EQ(XMsgSender(&never_created, 1, 2).PostHistoryType(2005), 0);
    EXPECT_EQ(XMsgSender(&never_created).PostForce(0), 0);
}

}  // namespace
