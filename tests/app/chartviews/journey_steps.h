// The steps of the page journeys in the running program: the view of a kind on the shown page,
// keys pressed on a view, and each step saved as a picture (into $QEN_SCREENSHOT_DIR when set, else the test's tree) to be looked at.
#pragma once

#include "app/pages/page_frame.h"
#include "app/shell/frame/main_frame.h"
#include "platform/winui/testing.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <list>
#include <string>

namespace journey {

// The first view of the kind on the main frame's shown page; null when it holds none.
template <class View>
View* ViewOfPage(CMainFrame* main)
{
    std::list<CWnd*> views;
    main->GetPageFrame()->GetViews(views);
    for (CWnd* v : views)
        if (auto* view = dynamic_cast<View*>(v)) return view;
    return nullptr;
}

inline void Shot(const temp_folder& tree, CWnd* wnd, const std::string& file)
{
    const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
    EXPECT_TRUE(qen::winui::testing::SaveScreenshot(wnd, dir ? std::string(dir) + "/" + file : tree / file));
}

inline void Press(CWnd* view, int vk, int modifier = 0)
{
    using namespace qen::winui::testing;
    view->SetFocus();
    if (modifier) KeyDown(modifier);
    KeyPress(vk);
    if (modifier) KeyUp(modifier);
    Pump(100);
}

}  // namespace journey
