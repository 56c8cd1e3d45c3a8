#include "gui_fixture.h"

#include "platform/winui/richedit.h"
#include "platform/winui/stdctrls.h"

#include <QtCore/qnamespace.h>

#include <functional>
#include <string>

using namespace qen::winui::testing;

namespace {
std::vector<UINT> Buttons(const RecordingWnd& w) {
    return w.Only({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP});
}

TEST_F(GuiTest, AClickOnAChildReachesItInClientCoordinates) {
    RecordingWnd parent, child;
    ASSERT_TRUE(CreateTop(parent, 100, 100, 200, 200));
    ASSERT_TRUE(CreateChild(child, parent, CRect(50, 40, 150, 140), 1));
    Click(&parent, CPoint(60, 70));
    EXPECT_EQ(Buttons(child), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_TRUE(Buttons(parent).empty());
    const Received* down = child.Last(WM_LBUTTONDOWN);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(CPoint(down->lp), CPoint(10, 30));
    EXPECT_EQ(down->wp & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(child.Last(WM_LBUTTONUP)->wp & MK_LBUTTON, 0u);
    Click(&parent, CPoint(10, 10), MouseButton::Right);
    EXPECT_EQ(Buttons(parent), (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP}));
}

TEST_F(GuiTest, DoubleClicksNeedTheClassStyle) {
    const struct {
        UINT class_style;
        std::vector<UINT> want;
    } cases[] = {
        {CS_DBLCLKS, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {0, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    for (const auto& c : cases) {
        RecordingWnd w;
        ASSERT_TRUE(CreateTop(w, 0, 0, 50, 50, AfxRegisterWndClass(c.class_style)));
        DoubleClick(&w, CPoint(5, 5));
        EXPECT_EQ(Buttons(w), c.want) << c.class_style;
    }
}

TEST_F(GuiTest, CaptureRoutesMovesOutsideTheWindowToIt) {
    RecordingWnd a, b;
    ASSERT_TRUE(CreateTop(a, 0, 0, 100, 100));
    ASSERT_TRUE(CreateTop(b, 200, 0, 100, 100));
    a.SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), &a);
    MouseMove(&b, CPoint(10, 20));
    const Received* move = a.Last(WM_MOUSEMOVE);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(CPoint(move->lp), CPoint(210, 20));
    MouseMoveScreen(POINT{-30, -5});
    EXPECT_EQ(CPoint(a.Last(WM_MOUSEMOVE)->lp), CPoint(-30, -5));
    EXPECT_EQ(b.Count(WM_MOUSEMOVE), 0);
    ReleaseCapture();
    MouseMove(&b, CPoint(10, 20));
    EXPECT_EQ(b.Count(WM_MOUSEMOVE), 1);
}

TEST_F(GuiTest, LosingTheCaptureToAnotherWindowCancelsTheMode) {
    RecordingWnd a, b;
    ASSERT_TRUE(CreateTop(a, 0, 0, 50, 50));
    ASSERT_TRUE(CreateTop(b, 60, 0, 50, 50));
    a.SetCapture();
    a.log.clear();
    b.SetCapture();
    EXPECT_EQ(a.Only({WM_CANCELMODE, WM_CAPTURECHANGED}), (std::vector<UINT>{WM_CANCELMODE, WM_CAPTURECHANGED}));
    EXPECT_EQ(CWnd::GetCapture(), &b);
    // Giving the capture up oneself cancels nothing.
    b.log.clear();
    ReleaseCapture();
    EXPECT_EQ(b.Only({WM_CANCELMODE, WM_CAPTURECHANGED}), (std::vector<UINT>{WM_CAPTURECHANGED}));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(GuiTest, ACancelModeHandlerThatReleasesLeavesTheNewCaptureInPlace) {
    RecordingWnd a, b;
    ASSERT_TRUE(CreateTop(a, 0, 0, 50, 50));
    ASSERT_TRUE(CreateTop(b, 60, 0, 50, 50));
    a.on = [](UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == WM_CANCELMODE) ReleaseCapture();
        return false;
    };
    a.SetCapture();
    b.SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), &b);
    ReleaseCapture();
}

// A parent that takes clicks on a bar between its two children for itself.
class SplitterLike : public RecordingWnd {
public:
    int bar_clicks = 0;
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message != WM_LBUTTONDOWN) return FALSE;
        CPoint p(msg->pt);
        ScreenToClient(&p);
        if (p.x < 98 || p.x > 102) return FALSE;
        ++bar_clicks;
        return TRUE;
    }
};

TEST_F(GuiTest, AParentsPreTranslationCanSwallowAChildsClick) {
    SplitterLike parent;
    RecordingWnd left, right;
    ASSERT_TRUE(CreateTop(parent, 0, 0, 200, 100));
    // The left view reaches over the bar, so the click lands on it first.
    ASSERT_TRUE(CreateChild(left, parent, CRect(0, 0, 104, 100), 1));
    ASSERT_TRUE(CreateChild(right, parent, CRect(104, 0, 200, 100), 2));
    Click(&parent, CPoint(100, 50));
    EXPECT_EQ(parent.bar_clicks, 1);
    EXPECT_EQ(left.Count(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(left.Count(WM_LBUTTONUP), 1);
    Click(&parent, CPoint(50, 50));
    EXPECT_EQ(left.Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(parent.bar_clicks, 1);
}

// A parent that types every small letter of its children in capitals.
class CapitalsParent : public RecordingWnd {
public:
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_CHAR && msg->wParam >= L'a' && msg->wParam <= L'z') msg->wParam -= L'a' - L'A';
        return FALSE;
    }
};

TEST_F(GuiTest, ControlsTypeTheCharactersAParentsPreTranslationRewrote) {
    CapitalsParent parent;
    ASSERT_TRUE(CreateTop(parent, 0, 0, 300, 200));
    CEdit edit;
    CRichEditCtrl rich;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(5, 5, 200, 25), &parent, 1));
    ASSERT_TRUE(rich.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(5, 40, 200, 120), &parent, 2));
    CWnd* controls[] = {&edit, &rich};
    for (CWnd* control : controls) {
        control->SetFocus();
        for (wchar_t c : std::wstring(L"ma close")) KeyPress(c == L' ' ? VK_SPACE : c - L'a' + 'A', std::wstring(1, c));
        Pump();
        CString text;
        control->GetWindowText(text);
        EXPECT_EQ(std::wstring(text.GetString()), L"MA CLOSE") << control->GetDlgCtrlID();
    }
}

// A window hands a key on to an edit by posting its key-down: the edit types the key's
// character (after the parents' pre-translation) once; keys without one type nothing.
TEST_F(GuiTest, APostedKeyDownTypesItsCharacterIntoAnEdit) {
    CapitalsParent parent;
    ASSERT_TRUE(CreateTop(parent, 0, 0, 300, 100));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(5, 5, 200, 25), &parent, 1));
    edit.SetFocus();
    const UINT keys[] = {'P', 'A', VK_F5, '6', VK_NUMPAD0, VK_RETURN, VK_MULTIPLY};
    for (UINT key : keys) edit.PostMessage(WM_KEYDOWN, key, 1);
    Pump();
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(std::wstring(text.GetString()), L"PA60*");
}

// A key handed on by posting comes before the keys typed after it, as posted messages come before
// the keyboard's input: a wizard opened by a typed "6" posts that key to its edit, and "0" typed
// at once must follow it ("60", not "06"), and Enter must find both there.
TEST_F(GuiTest, APostedKeyDownIsTypedBeforeTheKeysThatFollowIt) {
    CWnd parent;
    ASSERT_TRUE(CreateTop(parent, 0, 0, 300, 100));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(5, 5, 200, 25), &parent, 1));
    edit.SetFocus();
    edit.PostMessage(WM_KEYDOWN, '6', 1);
    DesktopKeyPress(Qt::Key_0, 0, L"0");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(std::wstring(text.GetString()), L"60") << "before the loop ran again";
    Pump();
    edit.GetWindowText(text);
    EXPECT_EQ(std::wstring(text.GetString()), L"60");
}

// Keys as the desktop reports them: Qt names a shifted punctuation key by the character it
// types (Key_Colon for Shift+;), the keypad's keys carry a modifier, and some characters come
// from keys no keyboard layout of the platform has. Each types its character into an edit and a
// rich edit, and Ctrl+A selects what is there, so that the next key replaces it.
TEST_F(GuiTest, DesktopKeysTypeTheirCharactersIntoEdits) {
    CWnd parent;
    ASSERT_TRUE(CreateTop(parent, 0, 0, 300, 200));
    CEdit edit;
    CRichEditCtrl rich;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(5, 5, 200, 25), &parent, 1));
    ASSERT_TRUE(rich.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(5, 40, 200, 120), &parent, 2));
    struct key {
        int qt_key;
        int modifiers;
        const wchar_t* text;
    };
    const int shift = Qt::ShiftModifier, keypad = Qt::KeypadModifier;
    const std::vector<key> keys = {
        {Qt::Key_M, 0, L"m"},           {Qt::Key_Y, shift, L"Y"},           {Qt::Key_Colon, shift, L":"},
        {Qt::Key_ParenLeft, shift, L"("}, {Qt::Key_ParenRight, shift, L")"}, {Qt::Key_1, 0, L"1"},
        {Qt::Key_Period, 0, L"."},      {Qt::Key_Exclam, shift, L"!"},      {Qt::Key_At, shift, L"@"},
        {Qt::Key_Underscore, shift, L"_"}, {Qt::Key_Equal, 0, L"="},        {Qt::Key_Less, shift, L"<"},
        {Qt::Key_Question, shift, L"?"}, {Qt::Key_QuoteDbl, shift, L"\""}, {Qt::Key_BraceLeft, shift, L"{"},
        {Qt::Key_Bar, shift, L"|"},     {Qt::Key_AsciiTilde, shift, L"~"},  {Qt::Key_Asterisk, shift, L"*"},
        {Qt::Key_Plus, keypad, L"+"},   {Qt::Key_5, keypad, L"5"},          {Qt::Key_Period, keypad, L"."},
        {Qt::Key_unknown, 0, L"\u20ac"}, {Qt::Key_Eacute, 0, L"\u00e9"},
    };
    std::wstring typed;
    for (const key& k : keys) typed += k.text;
    CWnd* controls[] = {&edit, &rich};
    for (CWnd* control : controls) {
        control->SetFocus();
        for (const key& k : keys) DesktopKeyPress(k.qt_key, k.modifiers, k.text);
        Pump();
        CString text;
        control->GetWindowText(text);
        EXPECT_EQ(std::wstring(text.GetString()), typed) << control->GetDlgCtrlID();
        KeyDown(VK_CONTROL);
        DesktopKeyPress(Qt::Key_A, Qt::ControlModifier, L"\x01");
        KeyUp(VK_CONTROL);
        DesktopKeyPress(Qt::Key_Z, 0, L"z");
        Pump();
        control->GetWindowText(text);
        EXPECT_EQ(std::wstring(text.GetString()), L"z") << "Ctrl+A selects all: " << control->GetDlgCtrlID();
    }
}

// A right press that opens a pop-up menu has its release go to the menu; the layer must not
// take the button for held, or the release of the next click on an edit keeps the mouse on
// that edit and no click reaches another window.
TEST_F(GuiTest, AReleaseThatWentElsewhereLeavesNoButtonHeldForTheNextClick) {
    CWnd parent;
    ASSERT_TRUE(CreateTop(parent, 0, 0, 300, 200));
    CEdit first, second;
    ASSERT_TRUE(first.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(5, 5, 200, 25), &parent, 1));
    ASSERT_TRUE(second.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(5, 40, 200, 60), &parent, 2));
    DesktopMouseButton(&parent, CPoint(150, 150), true, Qt::RightButton, Qt::RightButton);
    const auto click = [](CWnd* on) {
        DesktopMouseButton(on, CPoint(20, 8), true, Qt::LeftButton, Qt::LeftButton);
        DesktopMouseButton(on, CPoint(20, 8), false, Qt::LeftButton, 0);
        Pump();
    };
    click(&first);
    EXPECT_EQ(::GetFocus(), first.m_hWnd);
    EXPECT_EQ(::GetCapture(), nullptr) << "the click's release ends the capture";
    EXPECT_GE(GetKeyState(VK_RBUTTON), 0) << "the desktop holds no right button";
    click(&second);
    EXPECT_EQ(::GetFocus(), second.m_hWnd) << "the next click reaches the other edit";
}

TEST_F(GuiTest, KeysGoToTheFocusWindowWithCharactersAndState) {
    RecordingWnd top, edit;
    ASSERT_TRUE(CreateTop(top, 0, 0, 100, 100));
    ASSERT_TRUE(CreateChild(edit, top, CRect(0, 0, 50, 20), 1));
    edit.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &edit);
    KeyDown(VK_SHIFT);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    KeyPress('A', L"A");
    KeyUp(VK_SHIFT);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(edit.Only({WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
              (std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYUP}));
    EXPECT_EQ(edit.Last(WM_CHAR)->wp, static_cast<WPARAM>(L'A'));
    KeyDown(VK_MENU);
    KeyPress(VK_F4);
    KeyUp(VK_MENU);
    EXPECT_EQ(edit.Last(WM_SYSKEYDOWN)->wp, static_cast<WPARAM>(VK_F4));
    EXPECT_EQ(top.Count(WM_KEYDOWN), 0);
}

TEST_F(GuiTest, FocusChangesAreAnnouncedToBothWindows) {
    RecordingWnd top, a, b;
    ASSERT_TRUE(CreateTop(top, 0, 0, 100, 100));
    ASSERT_TRUE(CreateChild(a, top, CRect(0, 0, 50, 20), 1));
    ASSERT_TRUE(CreateChild(b, top, CRect(0, 30, 50, 50), 2));
    a.SetFocus();
    a.log.clear();
    b.SetFocus();
    ASSERT_NE(a.Last(WM_KILLFOCUS), nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(a.Last(WM_KILLFOCUS)->wp), b.m_hWnd);
    EXPECT_EQ(reinterpret_cast<HWND>(b.Last(WM_SETFOCUS)->wp), a.m_hWnd);
}

// The wheel turns the window under the pointer, wherever the focus is (a list scrolls under the
// pointer while the focus stays in a field); a turn it leaves, or one over a disabled control,
// goes on to the parent.
TEST_F(GuiTest, TheWheelGoesToTheWindowUnderThePointerAndUnhandledTurnsToTheParent) {
    RecordingWnd top, child, focused;
    ASSERT_TRUE(CreateTop(top, 0, 0, 100, 100));
    ASSERT_TRUE(CreateChild(child, top, CRect(0, 0, 50, 50), 1));
    ASSERT_TRUE(CreateChild(focused, top, CRect(60, 0, 90, 30), 2));
    focused.SetFocus();
    Wheel(&top, CPoint(20, 20), -240);
    ASSERT_NE(child.Last(WM_MOUSEWHEEL), nullptr);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(child.Last(WM_MOUSEWHEEL)->wp), -240);
    CPoint screen(20, 20);
    top.ClientToScreen(&screen);
    EXPECT_EQ(CPoint(child.Last(WM_MOUSEWHEEL)->lp), screen);
    EXPECT_EQ(top.Count(WM_MOUSEWHEEL), 1);
    EXPECT_EQ(focused.Count(WM_MOUSEWHEEL), 0);

    child.EnableWindow(FALSE);
    Wheel(&top, CPoint(20, 20), 120);
    EXPECT_EQ(child.Count(WM_MOUSEWHEEL), 1);
    EXPECT_EQ(top.Count(WM_MOUSEWHEEL), 2);
    EXPECT_EQ(focused.Count(WM_MOUSEWHEEL), 0);
}

TEST_F(GuiTest, LeavingATrackedWindowPostsOneMouseLeave) {
    RecordingWnd a, b;
    ASSERT_TRUE(CreateTop(a, 0, 0, 50, 50));
    ASSERT_TRUE(CreateTop(b, 60, 0, 50, 50));
    MouseMove(&a, CPoint(10, 10));
    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, a, 0};
    ASSERT_TRUE(TrackMouseEvent(&tme));
    TRACKMOUSEEVENT query{sizeof(query), TME_QUERY, nullptr, 0};
    TrackMouseEvent(&query);
    EXPECT_EQ(query.hwndTrack, a.m_hWnd);
    MouseMove(&a, CPoint(20, 10));
    MouseMove(&b, CPoint(10, 10));
    MouseMove(&b, CPoint(12, 10));
    Pump();
    EXPECT_EQ(a.Count(WM_MOUSELEAVE), 1);
}

struct HookLog {
    static inline std::vector<UINT> seen;
    static inline bool swallow = false;
    static inline HHOOK hook = nullptr;
    static LRESULT Proc(int code, WPARAM wp, LPARAM lp) {
        seen.push_back(static_cast<UINT>(wp));
        if (swallow && wp == WM_LBUTTONDOWN) return 1;
        return CallNextHookEx(hook, code, wp, lp);
    }
};

TEST_F(GuiTest, TheThreadMouseHookSeesAndCanSwallowMouseMessages) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 50, 50));
    HookLog::swallow = false;
    HookLog::hook = SetWindowsHookEx(WH_MOUSE, &HookLog::Proc, nullptr, GetCurrentThreadId());
    ASSERT_NE(HookLog::hook, nullptr);
    HookLog::seen.clear();
    Click(&w, CPoint(5, 5));
    EXPECT_EQ(HookLog::seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    HookLog::swallow = true;
    Click(&w, CPoint(5, 5));
    EXPECT_EQ(w.Count(WM_LBUTTONDOWN), 1);
    EXPECT_TRUE(UnhookWindowsHookEx(HookLog::hook));
    HookLog::seen.clear();
    Click(&w, CPoint(5, 5));
    EXPECT_TRUE(HookLog::seen.empty());
    EXPECT_EQ(w.Count(WM_LBUTTONDOWN), 2);
}

TEST_F(GuiTest, WindowFromPointFindsTheDeepestVisibleChild) {
    RecordingWnd top, child, grandchild, hidden;
    ASSERT_TRUE(CreateTop(top, 300, 300, 100, 100));
    ASSERT_TRUE(CreateChild(child, top, CRect(10, 10, 90, 90), 1));
    ASSERT_TRUE(CreateChild(grandchild, child, CRect(10, 10, 30, 30), 2));
    ASSERT_TRUE(hidden.Create(nullptr, L"", WS_CHILD, CRect(50, 50, 70, 70), &child, 3));
    EXPECT_EQ(CWnd::WindowFromPoint(CPoint(325, 325)), &grandchild);
    EXPECT_EQ(CWnd::WindowFromPoint(CPoint(365, 365)), &child);
    EXPECT_EQ(CWnd::WindowFromPoint(CPoint(305, 305)), &top);
    grandchild.ShowWindow(SW_HIDE);
    EXPECT_EQ(CWnd::WindowFromPoint(CPoint(325, 325)), &child);
}

// A tip window over a chart lets the mouse through to the chart below it.
TEST_F(GuiTest, ATransparentPopUpLetsTheMouseThroughToTheWindowBelow) {
    RecordingWnd chart, tip;
    ASSERT_TRUE(CreateTop(chart, 300, 300, 200, 100));
    ASSERT_TRUE(CreateTop(tip, 350, 320, 80, 30, nullptr, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_TRANSPARENT));
    tip.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Pump();
    EXPECT_EQ(CWnd::WindowFromPoint(CPoint(360, 330)), &chart);
    Click(&tip, CPoint(10, 10));
    EXPECT_EQ(tip.Count(WM_LBUTTONDOWN), 0);
    ASSERT_EQ(chart.Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(chart.Last(WM_LBUTTONDOWN)->lp, MAKELPARAM(60, 30));
    // Without the style the tip takes the click itself.
    tip.ModifyStyleEx(WS_EX_TRANSPARENT, 0);
    EXPECT_EQ(CWnd::WindowFromPoint(CPoint(360, 330)), &tip);
    Click(&tip, CPoint(10, 10));
    EXPECT_EQ(tip.Count(WM_LBUTTONDOWN), 1);
}

TEST_F(GuiTest, ClipCursorKeepsTheCursorInside) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 100, 100));
    const RECT clip{10, 10, 50, 50};
    ClipCursor(&clip);
    MouseMoveScreen(POINT{80, 5});
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(CPoint(p), CPoint(49, 10));
    ClipCursor(nullptr);
    MouseMoveScreen(POINT{80, 5});
    GetCursorPos(&p);
    EXPECT_EQ(CPoint(p), CPoint(80, 5));
}

TEST_F(GuiTest, SetCursorAsksTheParentFirstAndHitTestsGoThroughTheWindow) {
    struct Parent : RecordingWnd {
        BOOL OnSetCursor(CWnd*, UINT hit, UINT) override {
            if (hit != HTCLIENT) return FALSE;
            ::SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
            return TRUE;
        }
    };
    Parent parent;
    RecordingWnd child;
    ASSERT_TRUE(CreateTop(parent, 0, 0, 100, 100));
    ASSERT_TRUE(CreateChild(child, parent, CRect(0, 0, 50, 50), 1));
    MouseMove(&child, CPoint(5, 5));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZEWE));
    const Received* hit = child.Last(WM_NCHITTEST);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(CPoint(hit->lp), CPoint(5, 5));
}

TEST_F(GuiTest, ARightClickAsksForTheContextMenuUpThroughTheParents) {
    RecordingWnd parent, child;
    ASSERT_TRUE(CreateTop(parent, 100, 100, 100, 100));
    ASSERT_TRUE(CreateChild(child, parent, CRect(10, 10, 60, 60), 1));
    Click(&child, CPoint(5, 6), MouseButton::Right);
    ASSERT_NE(parent.Last(WM_CONTEXTMENU), nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(parent.Last(WM_CONTEXTMENU)->wp), child.m_hWnd);
    EXPECT_EQ(CPoint(parent.Last(WM_CONTEXTMENU)->lp), CPoint(115, 116));
    EXPECT_EQ(child.Count(WM_CONTEXTMENU), 1);
}

// A frame that draws its own 20-pixel title bar in the non-client area.
class TitledWnd : public RecordingWnd {
public:
    void OnNcCalcSize(BOOL calc, NCCALCSIZE_PARAMS* p) override {
        CWnd::OnNcCalcSize(calc, p);
        p->rgrc[0].top += 20;
    }
    LRESULT OnNcHitTest(CPoint screen) override {
        CRect r;
        GetWindowRect(&r);
        return screen.y < r.top + 20 ? HTCAPTION : CWnd::OnNcHitTest(screen);
    }
    void OnNcPaint() override {
        CWindowDC dc(this);
        CRect r;
        GetWindowRect(&r);
        dc.FillSolidRect(0, 0, r.Width(), 20, RGB(0, 0, 128));
    }
    void OnNcLButtonDown(UINT hit, CPoint) override { nc_hits.push_back(static_cast<int>(hit)); }
    std::vector<int> nc_hits;
};

TEST_F(GuiTest, AWindowCanDrawAndHitTestItsOwnFrame) {
    TitledWnd w;
    ASSERT_TRUE(CreateTop(w, 50, 50, 100, 80));
    Pump();
    CRect client;
    w.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 100, 60));
    CPoint origin(0, 0);
    w.ClientToScreen(&origin);
    EXPECT_EQ(origin, CPoint(50, 70));
    EXPECT_EQ(BackingPixel(&w, 10, -10), RGB(0, 0, 128));
    // A click in the title is a non-client click with its hit code and screen point; one
    // below it is a client click.
    Click(&w, CPoint(10, -10));
    EXPECT_EQ(w.nc_hits, std::vector<int>{HTCAPTION});
    EXPECT_EQ(CPoint(w.Last(WM_NCLBUTTONDOWN)->lp), CPoint(60, 60));
    EXPECT_EQ(w.Count(WM_LBUTTONDOWN), 0);
    Click(&w, CPoint(10, 10));
    EXPECT_EQ(CPoint(w.Last(WM_LBUTTONDOWN)->lp), CPoint(10, 10));
    // Redrawing with the frame repaints the title too.
    w.log.clear();
    w.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    EXPECT_EQ(w.Only({WM_NCPAINT, WM_PAINT}), (std::vector<UINT>{WM_NCPAINT, WM_PAINT}));
}

// A dialog the frame owns stays in front of the frame when the frame is activated or brought to
// the top again (a menu closing gives the activation back to the frame): else a modal dialog
// hides behind its disabled owner and the program seems to hang.
TEST_F(GuiTest, OwnedWindowsStayInFrontOfTheirOwner) {
    RecordingWnd frame, view, dialog, other;
    ASSERT_TRUE(CreateTop(frame, 0, 0, 400, 300));
    ASSERT_TRUE(CreateChild(view, frame, RECT{0, 0, 400, 300}, 1));
    // Owned through one of the frame's child windows, as a view's dialog is.
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, L"dialog", WS_POPUP | WS_VISIBLE, 100, 100, 100, 80, view.GetSafeHwnd(), nullptr));
    ASSERT_TRUE(CreateTop(other, 150, 150, 100, 80));
    const CPoint inside_all(160, 160);
    EXPECT_EQ(CWnd::WindowFromPoint(inside_all), &other);
    for (const char* how : {"activated", "brought to the top"}) {
        SCOPED_TRACE(how);
        if (std::string(how) == "activated") frame.SetActiveWindow();
        else frame.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        Pump();
        EXPECT_EQ(CWnd::WindowFromPoint(inside_all), &dialog);
        EXPECT_EQ(CWnd::WindowFromPoint(CPoint(110, 110)), &dialog);
        EXPECT_EQ(CWnd::WindowFromPoint(CPoint(300, 50)), &view);
    }
    // A window the frame does not own stays behind once the frame is in front.
    other.SetActiveWindow();
    EXPECT_EQ(CWnd::WindowFromPoint(inside_all), &other);
}

// An active pop-up that goes away (a keyboard wizard hidden once a symbol is chosen) leaves the
// activation and the keyboard to its owner, else to the front-most window: the keys typed next
// reach that window, not a field of the hidden pop-up.
// A view of the frame under a modal dialog that takes the focus (on a timer, a data update)
// must not activate the disabled frame: the dialog keeps the activation and its field the keys.
TEST_F(GuiTest, AViewUnderAModalDialogCannotTakeTheKeyboardFromIt) {
    RecordingWnd frame, view, dialog, field;
    ASSERT_TRUE(CreateTop(frame, 0, 0, 400, 300));
    ASSERT_TRUE(CreateChild(view, frame, RECT{0, 0, 400, 300}, 1));
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, L"dialog", WS_POPUP, 100, 100, 120, 80, frame.GetSafeHwnd(), nullptr));
    ASSERT_TRUE(CreateChild(field, dialog, RECT{0, 0, 120, 20}, 2));
    frame.EnableWindow(FALSE);
    dialog.ShowWindow(SW_SHOW);
    field.SetFocus();
    ASSERT_EQ(CWnd::GetActiveWindow(), &dialog);
    view.SetFocus();
    frame.SetActiveWindow();
    EXPECT_EQ(CWnd::GetActiveWindow(), &dialog);
    EXPECT_EQ(CWnd::GetFocus(), &field);
    KeyPress('A', L"a");
    EXPECT_EQ(field.Count(WM_CHAR), 1);
    EXPECT_EQ(view.Count(WM_CHAR), 0);
    // Enabled again (the dialog closed), the frame is activated as before.
    frame.EnableWindow(TRUE);
    view.SetFocus();
    EXPECT_EQ(CWnd::GetActiveWindow(), &frame);
    EXPECT_EQ(CWnd::GetFocus(), &view);
}

TEST_F(GuiTest, AnActivePopUpGoingAwayLeavesTheKeyboardToItsOwner) {
    const auto hide = [](CWnd& w) { w.ShowWindow(SW_HIDE); };
    const auto hide_by_position = [](CWnd& w) {
        w.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    const auto destroy = [](CWnd& w) { w.DestroyWindow(); };
    const struct {
        const char* how;
        std::function<void(CWnd&)> away;
        bool owned;
    } cases[] = {
        {"hidden", hide, true},
        {"hidden by its position", hide_by_position, true},
        {"destroyed", destroy, true},
        {"owned by none, hidden", hide, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        RecordingWnd frame, view, other, popup, field;
        ASSERT_TRUE(CreateTop(frame, 0, 0, 400, 300));
        ASSERT_TRUE(CreateChild(view, frame, RECT{0, 0, 400, 300}, 1));
        ASSERT_TRUE(CreateTop(other, 500, 0, 100, 100));
        view.SetFocus();
        ASSERT_TRUE(popup.CreateEx(0, nullptr, L"wizard", WS_POPUP, 100, 100, 120, 80, c.owned ? view.GetSafeHwnd() : nullptr, nullptr));
        ASSERT_TRUE(CreateChild(field, popup, RECT{0, 0, 120, 20}, 2));
        popup.ShowWindow(SW_SHOW);
        field.SetFocus();
        ASSERT_EQ(CWnd::GetActiveWindow(), &popup);
        // Another window in front of the owner, not active.
        other.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        c.away(popup);
        RecordingWnd& next = c.owned ? frame : other;
        EXPECT_EQ(CWnd::GetActiveWindow(), &next);
        EXPECT_EQ(CWnd::GetFocus(), &next);
        KeyPress('A', L"a");
        EXPECT_EQ(next.Count(WM_CHAR), 1);
        EXPECT_EQ(field.Count(WM_CHAR), 0);
    }
}

TEST_F(GuiTest, APopUpThatDoesNotActivateLeavesTheActiveWindow) {
    RecordingWnd main, tip;
    ASSERT_TRUE(CreateTop(main, 0, 0, 100, 100));
    ASSERT_TRUE(tip.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED, nullptr, L"", WS_POPUP | WS_VISIBLE, 200, 0, 50, 20,
                             nullptr, nullptr));
    main.SetActiveWindow();
    tip.on = [](UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m != WM_MOUSEACTIVATE) return false;
        r = MA_NOACTIVATE;
        return true;
    };
    Click(&tip, CPoint(5, 5));
    EXPECT_EQ(CWnd::GetActiveWindow(), &main);
    EXPECT_EQ(tip.Count(WM_LBUTTONDOWN), 1);
    // Its opacity is a window attribute.
    EXPECT_TRUE(tip.SetLayeredWindowAttributes(0, 128, LWA_ALPHA));
    BYTE alpha = 0;
    DWORD flags = 0;
    EXPECT_TRUE(GetLayeredWindowAttributes(tip, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 128);
    EXPECT_EQ(flags, LWA_ALPHA);
    EXPECT_FALSE(main.SetLayeredWindowAttributes(0, 128, LWA_ALPHA)) << "only layered windows have an opacity";
}

// A window with its own vertical scroll bar that follows what it is told.
class ScrollingWnd : public RecordingWnd {
public:
    std::vector<std::pair<UINT, UINT>> codes;  // code, position
    void OnVScroll(UINT code, UINT pos, CScrollBar*) override {
        codes.emplace_back(code, pos);
        int p = GetScrollPos(SB_VERT);
        if (code == SB_LINEDOWN) p += 1;
        if (code == SB_PAGEDOWN) p += 10;
        if (code == SB_THUMBPOSITION) p = static_cast<int>(pos);
        SetScrollPos(SB_VERT, p);
    }
};

TEST_F(GuiTest, AWindowsOwnScrollBarScrollsByLinePageAndThumb) {
    ScrollingWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 100, 100, nullptr, nullptr));
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
    w.SetScrollInfo(SB_VERT, &si);
    CRect client;
    w.GetClientRect(&client);
    const int x = client.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
    Click(&w, CPoint(x, 95));  // the lower arrow
    Click(&w, CPoint(x, 70));  // the shaft below the thumb
    using Codes = std::vector<std::pair<UINT, UINT>>;
    EXPECT_EQ(w.codes, (Codes{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}, {SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(w.GetScrollPos(SB_VERT), 11);
    EXPECT_EQ(w.Count(WM_LBUTTONDOWN), 0);

    // Dragging the thumb reports where it is, then where it was let go.
    w.codes.clear();
    si.fMask = SIF_POS;
    si.nPos = 0;
    w.SetScrollInfo(SB_VERT, &si);
    const int thumb_y = GetSystemMetrics(SM_CYVSCROLL) + 3;
    MouseDown(&w, CPoint(x, thumb_y));
    MouseMove(&w, CPoint(x, thumb_y + 30));
    MouseMove(&w, CPoint(x, thumb_y + 500));
    MouseUp(&w, CPoint(x, thumb_y + 500));
    ASSERT_EQ(w.codes.size(), 4u);
    EXPECT_EQ(w.codes[0].first, SB_THUMBTRACK);
    EXPECT_GT(w.codes[0].second, 0u);
    EXPECT_LT(w.codes[0].second, 90u);
    EXPECT_EQ(w.codes[1], (std::pair<UINT, UINT>{SB_THUMBTRACK, 90}));
    EXPECT_EQ(w.codes[2], (std::pair<UINT, UINT>{SB_THUMBPOSITION, 90}));
    EXPECT_EQ(w.codes[3].first, SB_ENDSCROLL);
    EXPECT_EQ(w.GetScrollPos(SB_VERT), 90);
    EXPECT_EQ(w.Count(WM_MOUSEMOVE), 0) << "the bar keeps the mouse while it is pressed";
}

TEST_F(GuiTest, HoldingAScrollArrowRepeats) {
    ScrollingWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 100, 100, nullptr, nullptr));
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE, 0, 999, 10, 0, 0};
    w.SetScrollInfo(SB_VERT, &si);
    CRect client;
    w.GetClientRect(&client);
    const CPoint arrow(client.right + 5, 95);
    MouseDown(&w, arrow);
    EXPECT_TRUE(PumpUntil([&] { return w.codes.size() >= 3; }, 3000));
    MouseUp(&w, arrow);
    const size_t n = w.codes.size();
    Pump(100);
    EXPECT_EQ(w.codes.size(), n) << "the repeat stops with the button";
    EXPECT_EQ(w.codes.back().first, SB_ENDSCROLL);
}
}  // namespace
