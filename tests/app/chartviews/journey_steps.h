// The steps of the page journeys in the running program: keys pressed on a view, and each step
// saved as a picture (into $QEN_SCREENSHOT_DIR when set, else the test's tree) to be looked at.
#pragma once

#include "platform/winui/testing.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace journey {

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
