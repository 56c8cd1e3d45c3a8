// The wait picture as shipped, through the GIF picture: it loads with its turning frames, the
// first frame shows the bright dot at the top, drawing turns it and stopping holds it; a picture
// that cannot be read leaves the control empty and never turns.
#include "controls/widgets/gif_picture.h"
#include "tests/platform/winui/gui_fixture.h"

using namespace qen::winui::testing;

namespace {

class GifPictureTest : public GuiTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateTop(parent, 60, 60, 200, 120));
        ASSERT_TRUE(picture.Create(WS_CHILD | WS_VISIBLE, CRect(8, 8, 40, 40), &parent, 1157));
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        GuiTest::TearDown();
    }
    CWnd parent;
    CSGifPicture picture;
};

TEST_F(GifPictureTest, TheShippedSpinnerLoadsTurnsAndStops)
{
    ASSERT_TRUE(picture.Load(QEN_SHIPPED_TREE L"/Sys/Res/loading.gif"));
    EXPECT_EQ(picture.GetSize(), CSize(32, 32));
    ASSERT_GT(picture.GetFrameCount(), 1);
    EXPECT_FALSE(picture.IsRunning()) << "loading shows the first frame only";
    Pump();
    EXPECT_EQ(BackingPixel(&picture, 16, 4), RGB(0, 0, 255)) << "the bright dot starts at the top";
    EXPECT_EQ(BackingPixel(&picture, 16, 16), RGB(255, 255, 255)) << "the middle stays white";

    picture.Draw();
    EXPECT_TRUE(picture.IsRunning());
    ASSERT_TRUE(PumpUntil([&] { return picture.GetCurrentFrame() > 0; }, 30000));
    picture.Stop();
    EXPECT_FALSE(picture.IsRunning());
    const int held = picture.GetCurrentFrame();
    Pump(50);
    EXPECT_EQ(picture.GetCurrentFrame(), held);
}

TEST_F(GifPictureTest, AnUnreadablePictureLeavesTheControlEmptyAndStill)
{
    ASSERT_TRUE(picture.Load(QEN_SHIPPED_TREE L"/Sys/Res/loading.gif"));
    for (const wchar_t* path : {L"/nonexistent/loading.gif", QEN_SHIPPED_TREE L"/Sys/Mainmenu.xml"}) {
        EXPECT_FALSE(picture.Load(path)) << path;
        EXPECT_EQ(picture.GetFrameCount(), 0) << path;
        picture.Draw();
        EXPECT_FALSE(picture.IsRunning()) << path;
    }
}

}  // namespace
