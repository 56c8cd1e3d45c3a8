/*
 * Drives a button with raw mouse calls and checks three results: the redraw flag each call
 * returns, the state it leaves, and the command that reaches the owner window. The command travels
 * as a posted message, so a test has to pump the queue before it looks at what the owner
 * collected. Drawing is checked by recording the text call and sampling pixels on a memory canvas.
 * The expected states are 0 at rest, 1 pressed and 2 hovered, with a separate disabled state.
 */
#include "app/backtest/drill/xbutton.h"
#include "app/shell/shell_messages.h"
#include "app/shell/xmessage.h"
#include "tests/app/charts/chart_test_support.h"

using namespace chart_test;
using namespace qen::winui::testing;

namespace {

// Keeps (code, "Command") of every message posted to it.
class CommandOwner : public CWnd {
public:
    std::vector<std::pair<int, unsigned long>> commands;

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        // Other messages keep the default handling, which the window needs to be created and
        // destroyed normally.
        if (m != QEN_XWM_XMESSAGE) return CWnd::WindowProc(m, wp, lp);
        auto* message = reinterpret_cast<XMessage*>(lp);
        const auto* command = message->FindParam<XMsgParamULong>();
        if (command && command->GetName() == "Command") commands.emplace_back(message->GetCode(), command->GetValue());
        // The handler gives up its reference here, so the code and the parameter value have to be
        // copied out before this call.
        message->Release();
        return 0;
    }
};

using Commands = std::vector<std::pair<int, unsigned long>>;

class XButtonTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        ASSERT_TRUE(CreateTop(owner, 0, 0, 300, 100));
        button = std::make_unique<XButton>();
        button->Init(&owner, CRect(20, 10, 90, 34), 6801, L"下一天");
    }
    void TearDown() override {
        // The button was given the owner's address, so it goes first, while that window still
        // exists.
        button.reset();
        owner.DestroyWindow();
        ChartTest::TearDown();
    }
    CommandOwner owner;
    std::unique_ptr<XButton> button;
};

// A gesture: one mouse event, the redraw it asks for and the state after it.
struct Step {
    // Which handler the step calls; flags, x and y are its arguments, and redraw and state are
    // what must come back.
    enum Kind { kMove, kDown, kUp } kind;
    UINT flags;
    int x, y;
    int redraw;
    int state;
};

struct Gesture {
    const char* name;
    std::vector<Step> steps;
    Commands posted;
};

TEST_F(XButtonTest, OnlyAPressAndReleaseBothInsidePostTheCommand) {
    // The button covers x 20 to 90 and y 10 to 34, so x = 30 is inside and x = 150 outside. In the
    // second gesture the press gives state 1, the held move to 150 returns 0 and keeps state 1,
    // and the release returns 1 with state 0 and posts nothing. In the third the press misses, so
    // the release inside ends in hover without a command.
    const Gesture gestures[] = {
        {"click inside",
         {{Step::kMove, 0, 30, 20, 1, 2}, {Step::kDown, MK_LBUTTON, 30, 20, 1, 1}, {Step::kUp, 0, 30, 20, 1, 2}},
         {{1, 6801}}},
        {"press inside, release outside",
         {{Step::kDown, MK_LBUTTON, 30, 20, 1, 1},
          {Step::kMove, MK_LBUTTON, 150, 20, 0, 1},
          {Step::kUp, 0, 150, 20, 1, 0}},
         {}},
        {"press outside, move in held, release inside",
         {{Step::kDown, MK_LBUTTON, 150, 20, 0, 0},
          {Step::kMove, MK_LBUTTON, 30, 20, 0, 0},
          {Step::kUp, 0, 30, 20, 1, 2}},
         {}},
        {"hover in and out, each change once",
         {{Step::kMove, 0, 30, 20, 1, 2},
          {Step::kMove, 0, 31, 20, 0, 2},
          {Step::kMove, 0, 31, 20, 0, 2},
          {Step::kMove, 0, 150, 20, 1, 0},
          {Step::kMove, 0, 151, 20, 0, 0}},
         {}},
        {"hover, then held elsewhere drops the hover",
         {{Step::kMove, 0, 30, 20, 1, 2}, {Step::kMove, MK_LBUTTON, 32, 20, 1, 0}},
         {}},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        // A new button per gesture starts at rest; the owner is shared, so its list is emptied as
        // well.
        XButton b;
        b.Init(&owner, CRect(20, 10, 90, 34), 6801, L"下一天");
        owner.commands.clear();
        for (const Step& s : g.steps) {
            int redraw = 0;
            switch (s.kind) {
                case Step::kMove: redraw = b.OnMouseMove(s.flags, s.x, s.y); break;
                case Step::kDown: redraw = b.OnLButtonDown(s.flags, s.x, s.y); break;
                case Step::kUp: redraw = b.OnLButtonUp(s.flags, s.x, s.y); break;
            }
            EXPECT_EQ(redraw, s.redraw) << s.kind << " at " << s.x;
            EXPECT_EQ(b.GetState(), s.state) << s.kind << " at " << s.x;
        }
        // Commands are still in the queue until this point; without the pump even the click would
        // seem to post nothing.
        Pump();
        EXPECT_EQ(owner.commands, g.posted);
    }
}

TEST_F(XButtonTest, ADisabledButtonIgnoresTheMouseAndDrawsInTheDisabledColour) {
    button->SetEnabled(false);
    EXPECT_EQ(button->GetState(), XButton::kDisabled);
    EXPECT_EQ(button->OnMouseMove(0, 30, 20), 0);
    EXPECT_EQ(button->OnLButtonDown(MK_LBUTTON, 30, 20), 0);
    EXPECT_EQ(button->OnLButtonUp(0, 30, 20), 0);
    Pump();
    EXPECT_TRUE(owner.commands.empty());
    EXPECT_EQ(button->GetState(), XButton::kDisabled);

    // The steps in before bring the button into the state whose text colour is expected.
    struct Case {
        bool enabled;
        std::vector<Step> before;
        COLORREF text;
    };
    const Case cases[] = {
        {false, {}, XGetColor(73)},
        {true, {}, XGetColor(70)},
        {true, {{Step::kMove, 0, 30, 20, 1, 2}}, XGetColor(72)},
        {true, {{Step::kDown, MK_LBUTTON, 30, 20, 1, 1}}, XGetColor(71)},
    };
    for (const Case& c : cases) {
        XButton b;
        b.Init(&owner, CRect(20, 10, 90, 34), 6802, L"买入");
        b.SetEnabled(c.enabled);
        // Any kind other than kMove is sent as a press, so this table can hold moves and presses
        // but no releases.
        for (const Step& s : c.before)
            s.kind == Step::kMove ? b.OnMouseMove(s.flags, s.x, s.y) : b.OnLButtonDown(s.flags, s.x, s.y);
        auto canvas = Canvas(300, 100);
        PrimitiveRecorder log(&canvas->dc);
        b.Draw(&canvas->dc);
        const auto texts = log.Of(PrimitiveKind::DrawText);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, L"买入");
        EXPECT_EQ(texts[0].text_color, c.text) << "state " << b.GetState();
        EXPECT_EQ(CRect(texts[0].rect), CRect(20, 10, 90, 34));
        // Masking first lets the button add other format flags without failing the check.
        EXPECT_EQ(texts[0].format & (DT_CENTER | DT_VCENTER | DT_SINGLELINE), UINT(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
        // x = 20 is the left edge of the rectangle. The frame colour is expected to be the same in
        // all four cases, while the text colour changes.
        EXPECT_EQ(canvas->dc.GetPixel(20, 20), XGetColor(70)) << "the frame in the border colour";
        EXPECT_EQ(canvas->dc.GetPixel(40, 12), kCanvas) << "hollow inside";
    }
}

}  // namespace
