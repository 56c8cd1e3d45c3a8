// Every page of the 版面 menu, chosen from the title bar one after the other as a trader looks
// around: each becomes the current page, is made of its views without a complaint, and the page
// that was shown before comes back with 返回.
#include "app/pages/page_frame.h"
#include "tests/app/journeys/journey_world.h"

#include <list>

using namespace qen::winui::testing;

namespace {

constexpr int kPagesMenu = 1;
constexpr UINT kBack = 4201;

class PagesJourney : public journey::journey_world {
protected:
    // The page commands of the 版面 menu, in its order.
    std::vector<UINT> page_commands()
    {
        std::vector<UINT> commands;
        AnswerPopupMenus([&](HMENU menu, UINT, POINT) {
            for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
                const UINT id = ::GetMenuItemID(menu, i);
                if (id >= 4401 && id <= 6000) commands.push_back(id);
            }
            return 0u;
        });
        press_title(main->GetTitleBar()->GetMenuItemRect(kPagesMenu));
        AnswerPopupMenus({});
        return commands;
    }

    void choose(UINT command)
    {
        AnswerPopupMenus([command](HMENU, UINT, POINT) { return command; });
        press_title(main->GetTitleBar()->GetMenuItemRect(kPagesMenu));
        AnswerPopupMenus({});
    }

    size_t view_count() const
    {
        std::list<CWnd*> views;
        main->GetPageFrame()->GetViews(views);
        return views.size();
    }
};

TEST_F(PagesJourney, EveryPageOfTheMenuOpensWithItsViewsAndBackReturns)
{
    ASSERT_TRUE(start());
    const std::vector<UINT> pages = page_commands();
    ASSERT_GE(pages.size(), 20u);
    CPageFrame* frame = main->GetPageFrame();
    std::string previous;
    for (const UINT command : pages) {
        SCOPED_TRACE(testing::Message() << "page " << command);
        previous = frame->GetCurrentPageName();
        choose(command);
        ASSERT_TRUE(PumpUntil([&] { return frame->GetCurrentPageCmd() == static_cast<int>(command); }, 30000));
        Pump(300);
        EXPECT_GT(view_count(), 0u) << XStr::GBK2UTF8(frame->GetCurrentPageName());
        EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : XStr::GBK2UTF8(XStr::UNC2ASC(boxes[0].text.c_str())));
        boxes.clear();
        shot("page-" + std::to_string(command) + ".png");
    }
    const std::string last = frame->GetCurrentPageName();
    choose(kBack);
    EXPECT_TRUE(PumpUntil([&] { return frame->GetCurrentPageName() == previous; }, 30000))
        << "back from " << XStr::GBK2UTF8(last);
}

}  // namespace
