// The view factory: window ids and names, taking a view back by name, the plain views, the type
// that names no class, parking given-back views and the bound on them.
#include "tests/app/pages/page_world.h"
#include "tests/app/pages/probe_views.h"

using namespace page_test;
using namespace qen::winui::testing;

namespace {

class FactoryTest : public PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        frame = MakeFrame();
        holder = MakeFrame();
    }

    // The factory is a singleton and may hold views from elsewhere, which is why the counting
    // tests compare with a count taken beforehand.
    CViewManager& Factory() { return single<CViewManager>(); }

    TestFrame* frame = nullptr;   // parks the views
    TestFrame* holder = nullptr;  // holds them meanwhile
};

TEST_F(FactoryTest, ViewsGetTheNextWindowIdsAndNamesOfTheIdAfterThem)
{
    // Empty names ask for new views, and CreateView writes the names it chose back into them.
    std::string first, second;
    CBaseView* a = Factory().CreateView(first, 1, holder, frame, nullptr);
    CBaseView* b = Factory().CreateView(second, 1, holder, frame, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The first id, 59648, is MFC's AFX_IDW_PANE_FIRST (0xE900). The name is built from the id one
    // higher, so window 59648 is called CBaseView_59649.
    EXPECT_EQ(a->GetDlgCtrlID(), 59648);
    EXPECT_EQ(b->GetDlgCtrlID(), 59649);
    EXPECT_EQ(first, "CBaseView_59649");
    EXPECT_EQ(second, "CBaseView_59650");
    EXPECT_EQ(a->GetTitle(), L"CBaseView_59649");
    EXPECT_EQ(a->GetOwnerFrame(), frame);
    EXPECT_EQ(a->GetParent(), holder);
}

TEST_F(FactoryTest, AKnownNameWithTypeOneTakesTheViewBackAndAnyOtherRequestMakesANewOne)
{
    ChartViewsRegistered charts;
    std::string name = "nobody";
    CBaseView* made = Factory().CreateView(name, 6, holder, frame, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(name, "nobody") << "the new name is written back";
    EXPECT_EQ(made->GetViewType(), 6);

    // Each request gets its own copy of the name, because CreateView may overwrite the string it
    // is given.
    std::string same = name;
    EXPECT_EQ(Factory().CreateView(same, 1, frame, frame, nullptr), made);
    EXPECT_EQ(same, name);
    EXPECT_EQ(made->GetParent(), frame) << "moved into the new parent";

    // The known name is asked for with type 7, not 1, so the old view is not handed back. This
    // request also unties the name from it, which the type 1 request further down shows by getting
    // a new view.
    std::string other = name;
    CBaseView* chart = Factory().CreateView(other, 7, holder, frame, nullptr);
    ASSERT_NE(chart, nullptr);
    EXPECT_NE(chart, made);
    EXPECT_EQ(chart->GetViewType(), 7);
    std::string again = name;
    CBaseView* fresh = Factory().CreateView(again, 1, holder, frame, nullptr);
    EXPECT_NE(fresh, made) << "the old name was dropped";
}

TEST_F(FactoryTest, TypesWithoutABuiltClassArePlainViewsAndTypeTwentyEightNone)
{
    // Each type here becomes a CBaseView that reports type 1, but the stored type can differ: 3,
    // 25 and 65 are kept for the layout, while 0, 8 and 70 are stored as 1.
    const struct {
        uint16_t type;
        uint16_t stored;  // the type the layout file keeps
    } plain[] = {{0, 1}, {1, 1}, {8, 1}, {70, 1}, {3, 3}, {25, 25}, {65, 65}};
    for (const auto& c : plain) {
        SCOPED_TRACE(c.type);
        std::string name;
        CBaseView* view = Factory().CreateView(name, c.type, holder, frame, nullptr);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetRuntimeClass(), RUNTIME_CLASS(CBaseView));
        EXPECT_EQ(view->GetViewType(), 1);
        EXPECT_EQ(view->GetStoredViewType(), c.stored);
    }
    EXPECT_TRUE(boxes.empty());

    // A failed creation must leave no trace but the message box: the name stays empty and the
    // count of known views is the same as before.
    const size_t known = Factory().GetViewCount();
    std::string name;
    EXPECT_EQ(Factory().CreateView(name, 28, holder, frame, nullptr), nullptr);
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"创建视图对象失败[VTYPE=28]"});
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(Factory().GetViewCount(), known);
}

TEST_F(FactoryTest, AGivenBackViewIsParkedAndAnyOtherWindowClosed)
{
    std::string name;
    CBaseView* view = Factory().CreateView(name, 1, holder, frame, nullptr);
    ASSERT_NE(view, nullptr);
    // The window handle is taken before the release, so the check does not depend on the view
    // object still being there.
    const HWND kept = view->GetSafeHwnd();
    Factory().ReleaseView(view);
    EXPECT_TRUE(::IsWindow(kept));
    EXPECT_FALSE(view->IsWindowVisible());
    EXPECT_FALSE(view->IsWindowEnabled());
    // The view was made inside holder; parking moves it to the owner frame, so it no longer hangs
    // on the window that showed it.
    EXPECT_EQ(view->GetParent(), frame);
    EXPECT_TRUE(Factory().IsParked(view));

    std::string same = name;
    EXPECT_EQ(Factory().CreateView(same, 1, holder, frame, nullptr), view);
    EXPECT_FALSE(Factory().IsParked(view)) << "taken back";

    // This view was made without the factory, which therefore does not park it. Its handle must be
    // read beforehand, as closing the window also ends the view object.
    auto* stranger = new ProbeView;
    ASSERT_TRUE(stranger->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), holder, 1));
    const HWND closed = stranger->GetSafeHwnd();
    Factory().ReleaseView(stranger);
    EXPECT_FALSE(::IsWindow(closed));
}

// The factory forgets a view whose window goes, and destroys the oldest parked views past its bound.
TEST_F(FactoryTest, ParkedViewsStayBoundedOverAThousandCycles)
{
    const size_t before = Factory().GetViewCount();
    std::vector<HWND> windows;
    for (int cycle = 0; cycle < 1000; ++cycle) {
        // A new empty name in each cycle forces a new view; reusing the last name would take the
        // parked one back and the bound would never be reached.
        std::string name;
        CBaseView* view = Factory().CreateView(name, 1, holder, frame, nullptr);
        ASSERT_NE(view, nullptr);
        windows.push_back(view->GetSafeHwnd());
        Factory().ReleaseView(view);
    }
    EXPECT_EQ(Factory().GetParkedCount(), CViewManager::kMaxParkedViews);
    EXPECT_LE(Factory().GetViewCount(), before + CViewManager::kMaxParkedViews);
    // Counting live windows by handle shows that the dropped views were really destroyed and not
    // just forgotten by the factory.
    size_t alive = 0;
    for (HWND w : windows) alive += ::IsWindow(w) ? 1 : 0;
    EXPECT_EQ(alive, CViewManager::kMaxParkedViews);
    EXPECT_TRUE(::IsWindow(windows.back())) << "the newest are kept";

    std::string name;
    CBaseView* gone = Factory().CreateView(name, 1, holder, frame, nullptr);
    ASSERT_NE(gone, nullptr);
    // The window is destroyed behind the factory's back, without ReleaseView, so the factory has
    // to notice this itself and must not hand out the dead view for its name.
    gone->DestroyWindow();
    std::string same = name;
    CBaseView* next = Factory().CreateView(same, 1, holder, frame, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(same, name) << "a destroyed view is not taken back";
}

}  // namespace
