// The wait box: its picture turns only while the box shows, again at every showing, and stops
// before the box goes with its owner; without the picture file the box still says its text.
#include "app/alerts/request_dlg.h"
#include "base/common/xpath.h"
#include "controls/widgets/gif_picture.h"
#include "platform/winui/testing.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace qen::winui::testing;

// Remembers whether the picture still turned once the box had done its part of going.
class WatchedRequestDlg : public CRequestDlg {
public:
    using CRequestDlg::CRequestDlg;
    int destroyedRunning = -1;

protected:
    void OnDestroy() override
    {
        CRequestDlg::OnDestroy();
        destroyedRunning = GetPicture().GetSafeHwnd() && GetPicture().IsRunning() ? 1 : 0;
    }
};

class WaitBox : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApplication(); }

    void SetUp() override
    {
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    }

    void TearDown() override
    {
        if (owner.GetSafeHwnd()) owner.DestroyWindow();
        Pump();
        XPath::SetProgramFileSource(nullptr);
    }

    void ShipPicture()
    {
        std::filesystem::create_directories(XPath::GetResPath());
        std::filesystem::copy_file(QEN_SHIPPED_TREE "/Sys/Res/loading.gif", XPath::GetResPath() + "/loading.gif");
    }

    temp_folder tree;
    CWnd owner;
};

TEST_F(WaitBox, ThePictureTurnsAtEachShowingAndStopsBeforeTheBoxGoes)
{
    ShipPicture();
    WatchedRequestDlg box(&owner);
    ASSERT_TRUE(box.CreateModeless());
    box.ShowWindow(SW_HIDE);
    ASSERT_TRUE(box.HasPicture());
    EXPECT_FALSE(box.GetPicture().IsRunning()) << "hidden, it does not turn";
    for (int showing = 0; showing < 2; ++showing) {
        box.SetText(L"正在请求云选股数据，请耐心等待...");
        box.ShowWindow(SW_SHOW);
        EXPECT_TRUE(box.GetPicture().IsRunning()) << showing;
        box.ShowWindow(SW_HIDE);
        EXPECT_FALSE(box.GetPicture().IsRunning()) << showing;
    }
    box.ShowWindow(SW_SHOW);
    ASSERT_TRUE(box.GetPicture().IsRunning());
    owner.DestroyWindow();
    EXPECT_EQ(box.destroyedRunning, 0);
}

TEST_F(WaitBox, WithoutThePictureTheTextShowsBlueOnWhite)
{
    CRequestDlg box(&owner);
    ASSERT_TRUE(box.CreateModeless());
    box.SetText(L"正在请求云选股数据，请耐心等待...");
    box.ShowWindow(SW_SHOW);
    Pump();
    EXPECT_FALSE(box.HasPicture());
    EXPECT_FALSE(box.GetPicture().IsRunning());
    CString caption, text;
    box.GetWindowText(caption);
    box.GetDlgItem(CRequestDlg::kText)->GetWindowText(text);
    EXPECT_EQ(std::wstring(caption.GetString()), L"数据请求");
    EXPECT_EQ(std::wstring(text.GetString()), L"正在请求云选股数据，请耐心等待...");
    // The box is white and the text blue: some of the text's pixels are blue, none of the box's corners is not white.
    CWnd* label = box.GetDlgItem(CRequestDlg::kText);
    CRect r;
    label->GetClientRect(&r);
    bool blue = false;
    for (int y = r.top; y < r.bottom && !blue; ++y)
        for (int x = r.left; x < r.right && !blue; ++x) blue = ShownPixel(label, x, y) == RGB(0, 0, 255);
    EXPECT_TRUE(blue);
    EXPECT_EQ(ShownPixel(&box, 1, 1), RGB(255, 255, 255));
    box.DestroyWindow();
}

}  // namespace
