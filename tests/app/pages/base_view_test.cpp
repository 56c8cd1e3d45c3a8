// The view base: its buffer, the blank view, the fold button, the group, the settings, and its
// life cycle (activation, deactivation, destruction with messages still queued).
#include "app/charts/chart_color.h"
#include "app/config/config_xml.h"
#include "app/shell/event_man.h"
#include "app/shell/shell_messages.h"
#include "app/shell/symbol_manager.h"
#include "tests/app/pages/page_world.h"
#include "tests/app/pages/probe_views.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <sstream>

using namespace page_test;
using namespace qen::winui::testing;

namespace {

namespace cx = config_xml;

class BaseViewTest : public PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        frame = MakeFrame(CSize(640, 480));
    }

    // A view of the probe class in the frame, `rect` in the frame's client coordinates.
    ProbeView* Probe(const CRect& rect, CWnd* parent = nullptr) { return CreateViewOf<ProbeView>(frame, rect, parent); }

    // Parses the text and returns a copy of its VIEW element, because the document around it is
    // local. Text without a VIEW element throws.
    static cx::pt::ptree Node(const std::string& xml)
    {
        std::istringstream in(xml);
        cx::pt::ptree doc;
        boost::property_tree::read_xml(in, doc);
        return doc.get_child("VIEW");
    }

    // Writes the node under a VIEW element, so that two trees can be compared as text. The order
    // of the attributes counts in such a comparison.
    static std::string Text(const cx::pt::ptree& node)
    {
        cx::pt::ptree doc;
        doc.add_child("VIEW", node);
        std::ostringstream out;
        boost::property_tree::write_xml(out, doc);
        return out.str();
    }

    TestFrame* frame = nullptr;
};

TEST_F(BaseViewTest, TheBufferOnlyGrowsAndAGrownOneIsExactlyTheNewSize)
{
    ProbeView* view = Probe(CRect(0, 0, 300, 200));
    ASSERT_NE(view, nullptr);
    // The last step tells the rule: 100 by 300 after a buffer of 400 by 200 gives 100 by 300, not
    // 400 by 300. One side that is too small is enough for a new buffer, and the old width is not
    // carried over.
    const struct {
        int width, height;
        CSize buffer;
    } steps[] = {{300, 200, {300, 200}}, {200, 100, {300, 200}}, {400, 200, {400, 200}}, {100, 300, {100, 300}}};
    for (const auto& step : steps) {
        view->MoveWindow(0, 0, step.width, step.height, TRUE);
        // The steps paint at once, since the buffer is checked after each size and not only at the
        // end.
        view->UpdateWindow();
        Pump();
        EXPECT_EQ(view->BufferSize(), step.buffer) << step.width << "x" << step.height;
    }
}

TEST_F(BaseViewTest, APlainViewShowsItsTextCentredOnColourOne)
{
    // The second size is odd in both directions, so the centre falls on half a pixel.
    for (const CSize size : {CSize(300, 200), CSize(151, 77)}) {
        SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
        ProbeView* view = Probe(CRect(0, 0, size.cx, size.cy));
        ASSERT_NE(view, nullptr);
        view->UpdateWindow();
        Pump();
        // Starts inside out, so the first pixel that differs from the background sets all four
        // edges. If none does, left stays greater than right, which the check after the loops
        // catches.
        CRect ink(size.cx, size.cy, -1, -1);
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x)
                if (BackingPixel(view, x, y) != XGetColor(1))
                    ink = CRect(std::min<int>(ink.left, x), std::min<int>(ink.top, y), std::max<int>(ink.right, x),
                                std::max<int>(ink.bottom, y));
        ASSERT_LE(ink.left, ink.right) << "the text is drawn";
        // Three pixels are allowed, because the ink of the glyphs need not fill the text's box
        // evenly.
        EXPECT_NEAR((ink.left + ink.right) / 2.0, size.cx / 2.0, 3);
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, size.cy / 2.0, 3);
        // Keeps a view filled with some other colour from passing as centred text.
        EXPECT_LT(ink.Width(), size.cx / 2);
        view->DestroyWindow();
    }
}

// The fold pictures are solid: the button's pixels name the picture drawn.
TEST_F(BaseViewTest, TheFoldButtonFollowsTypeAndWidthAndAClickAsksTheFrame)
{
    // The border is between widths 10 and 11: type 2 asks with 1 at width 11 and with 2 at width
    // 10, and its arrow turns round. Type 8 keeps its picture when narrow and changes only the
    // request. Type 3 has no button at all.
    const struct {
        int type, width;
        COLORREF picture;  // 0: no button
        WPARAM request;
    } cases[] = {
        {2, 11, kRightArrow, 1}, {2, 10, kLeftArrow, 2}, {1, 200, kLeftArrow, 1},
        {4, 200, kRetract, 1},   {8, 9, kRetract, 2},    {3, 200, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("fold type " + std::to_string(c.type) + ", width " + std::to_string(c.width));
        ProbeView* view = Probe(CRect(0, 0, c.width, 100));
        ASSERT_NE(view, nullptr);
        view->LoadSettings(Node("<VIEW FoldType=\"" + std::to_string(c.type) + "\"/>"));
        // The fold type arrives after the view was created, so the view is painted again before
        // its pixels are read.
        view->InvalidateClient();
        view->UpdateWindow();
        Pump();
        // Only what the click sends may be counted below.
        frame->Forget();
        const CPoint middle(kFoldWidth / 2, 50);
        Click(view, middle);
        Pump();
        if (c.picture == 0) {
            EXPECT_EQ(BackingPixel(view, middle.x, middle.y), XGetColor(1));
            EXPECT_TRUE(frame->folds.empty());
        } else {
            EXPECT_EQ(BackingPixel(view, middle.x, middle.y), c.picture);
            EXPECT_EQ(view->GetFoldButtonRect(), CRect(0, 40, kFoldWidth, 40 + kFoldHeight));
            ASSERT_EQ(frame->folds.size(), 1u);
            // The request travels as the first parameter and the fold type as the second, so the
            // frame learns which way to fold without asking the view.
            EXPECT_EQ(frame->folds[0], std::make_pair(c.request, static_cast<LPARAM>(c.type)));
        }
        view->DestroyWindow();
    }
}

// The frame's windows that views offer (long-ago data import, the multi-indicator back-test) are
// opened by the owner frame, which the view hands the command to.
TEST_F(BaseViewTest, TheFramesWindowsAreHandedToTheOwnerFrame)
{
    ProbeView* view = Probe(CRect(0, 0, 200, 100));
    ASSERT_NE(view, nullptr);
    for (const UINT id : {1023u, 1113u}) {
        frame->Forget();
        // Sent and not posted, so the frame has the command when the call returns and no queue has
        // to run.
        view->SendMessage(WM_COMMAND, id, 0);
        // The whole list is compared: the command must arrive once and with nothing beside it.
        EXPECT_EQ(frame->commands, std::vector<UINT>{id}) << id;
    }
    view->DestroyWindow();
}

TEST_F(BaseViewTest, AViewWithoutGroupTakesAndKeepsTheGroupOfTheViewAroundIt)
{
    ProbeView* container = Probe(CRect(0, 0, 300, 200));
    ASSERT_NE(container, nullptr);
    container->LoadSettings(Node("<VIEW GroupID=\"5\"/>"));
    ProbeView* inner = Probe(CRect(10, 10, 100, 100), container);
    ASSERT_NE(inner, nullptr);
    // Read while the container is still in group 5. The later read must give 5 again although the
    // container has changed to 0 by then, so the group is taken over once and not looked up each
    // time.
    EXPECT_EQ(inner->GetGroupId(), 5);
    container->LoadSettings(Node("<VIEW GroupID=\"0\"/>"));
    EXPECT_EQ(inner->GetGroupId(), 5) << "kept";
    EXPECT_EQ(container->GetGroupId(), 0);
}

TEST_F(BaseViewTest, SettingsLoadByTypeAndSaveTheFiveAttributes)
{
    // A foreign ViewType makes the loading fail, but the other attributes are read all the same:
    // the last row still ends in group 4. Missing attributes count as 0, and a negative work mode
    // is kept.
    const struct {
        std::string xml;
        bool loads;
        int group, work_mode, fold;
        bool default_active;
    } cases[] = {
        {"<VIEW/>", true, 0, 0, 0, false},
        {"<VIEW ViewType=\"1\" GroupID=\"3\" WorkMode=\"-2\" FoldType=\"2\" DefaultActive=\"1\"/>", true, 3, -2, 2, true},
        {"<VIEW ViewType=\"7\" GroupID=\"4\"/>", false, 4, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        ProbeView* view = Probe(CRect(0, 0, 50, 50));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->LoadSettings(Node(c.xml)), c.loads);
        EXPECT_EQ(view->GetGroupId(), c.group);
        EXPECT_EQ(view->GetWorkMode(), c.work_mode);
        EXPECT_EQ(view->GetFoldType(), c.fold);
        EXPECT_EQ(view->IsDefaultActive(), c.default_active);
        cx::pt::ptree saved;
        EXPECT_TRUE(view->SaveSettings(saved));
        // The view writes its own type 1 even after it was given a node of type 7, and always all
        // five attributes in this order.
        EXPECT_EQ(Text(saved), Text(Node("<VIEW ViewType=\"1\" GroupID=\"" + std::to_string(c.group) + "\" WorkMode=\"" +
                                         std::to_string(c.work_mode) + "\" FoldType=\"" + std::to_string(c.fold) +
                                         "\" DefaultActive=\"" + (c.default_active ? "1" : "0") + "\"/>")));
        view->DestroyWindow();
    }
}

// A view class not built yet is a plain view that gives its file back as it read it.
TEST_F(BaseViewTest, AStandInKeepsTheTypeAndSettingsItWasReadWith)
{
    CBaseView* view = MakeView(3, frame, frame);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetViewType(), 1);
    EXPECT_EQ(view->GetStoredViewType(), 3);
    // Columns and SORT are no settings of a plain view, so they come back only if the view keeps
    // what it read. Without that, saving a page would lose the settings of such views.
    const cx::pt::ptree read =
        Node("<VIEW ViewType=\"3\" GroupID=\"2\" WorkMode=\"0\" FoldType=\"0\" DefaultActive=\"0\" Columns=\"103,201\">"
             "<SORT Item=\"202\" Down=\"1\"/></VIEW>");
    EXPECT_TRUE(view->LoadSettings(read));
    EXPECT_EQ(view->GetGroupId(), 2);
    cx::pt::ptree saved;
    ASSERT_TRUE(view->SaveSettings(saved));
    // As both sides are text, the child element and the order of the attributes must survive too.
    EXPECT_EQ(Text(saved), Text(read));
}

// Counts the messages that are deleted: each must go exactly once (a second release would be
// a use after free).
class CountedMessage : public XMessage {
public:
    explicit CountedMessage(int code, int tag2 = 0) : XMessage(code, 0, tag2) {}
    // Shared by the whole class, so it can still be read when the messages are gone; a test sets
    // it to 0 before it counts.
    static int deleted;

protected:
    // Protected, so a test cannot delete a message directly: it goes when its last reference is
    // released.
    ~CountedMessage() override { ++deleted; }
};
int CountedMessage::deleted = 0;

TEST_F(BaseViewTest, MessagesStillQueuedForADestroyedViewAreReleasedOnceEach)
{
    ProbeView* view = Probe(CRect(0, 0, 50, 50));
    ASSERT_NE(view, nullptr);
    CountedMessage::deleted = 0;
    for (int code : {3, 9, 23}) {
        auto* msg = new CountedMessage(code);
        ASSERT_TRUE(XMsgSender(view).Post(msg));
        // Gives back the creator's reference. The queue holds its own, which is why none is
        // deleted yet at the check below.
        msg->Release();
    }
    EXPECT_EQ(CountedMessage::deleted, 0);
    view->DestroyWindow();
    Pump();
    // Three messages, three deletions: fewer would be a leak, more a second release.
    EXPECT_EQ(CountedMessage::deleted, 3);
}

TEST_F(BaseViewTest, ActivationInitialisesOnceThenAsksForDataAndTheSchemeThroughItsOwnQueue)
{
    // The view takes the current symbol of its frame's screen, so the symbol is set for the same
    // screen 3.
    frame->screen = 3;
    single<CSymbolManager>().SetCurrentSymbol(symbol_info{1, "600000"}, 3);
    ProbeView* view = Probe(CRect(0, 0, 80, 60));
    ASSERT_NE(view, nullptr);
    // Drops what the creation recorded, so the list starts with the activation.
    view->calls.clear();
    view->Activate();
    // These four happen inside the call, in this order: the view is initialised, laid out and
    // subscribed before it gets a symbol.
    EXPECT_EQ(view->calls, (std::vector<std::string>{"init", "layout", "subscribe", "symbol 1:600000"}))
        << "before its queue runs";
    Pump();
    // The request for data and the scheme come last because they are posted to the view itself and
    // wait until its queue runs.
    EXPECT_EQ(view->calls, (std::vector<std::string>{"init", "layout", "subscribe", "symbol 1:600000", "force 1", "skin"}));
    EXPECT_TRUE(single<CEventMan>().HasReceiver(&view->GetReceiver()));

    view->calls.clear();
    view->Activate();
    Pump();
    EXPECT_EQ(view->inits, 1);
    // A second activation repeats everything but the initialisation, the subscription included.
    EXPECT_EQ(view->calls, (std::vector<std::string>{"layout", "subscribe", "symbol 1:600000", "force 1", "skin"}));

    view->Deactivate();
    // Deactivation takes the receiver out at once, with the window still there, so a hidden view
    // gets no more events.
    EXPECT_FALSE(single<CEventMan>().HasReceiver(&view->GetReceiver()));
}

}  // namespace
