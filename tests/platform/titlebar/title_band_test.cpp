// The title band of a frame at every width down to the frame's smallest: no two parts share a
// pixel (by rectangle, by hit test and by the ink each part leaves), and every menu, tool and
// quick button stays reachable, on the band or from the overflow button's pop-up.
#include "platform/titlebar/custom_title.h"
#include "platform/winui/menu.h"
#include "platform/winui/probe.h"
#include "platform/winui/testing.h"
#include "platform/winui/winui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace qen::winui::testing;

namespace {

constexpr UINT kFirstMenuCommand = 5000;
const wchar_t* const kMenus[] = {L"系统", L"报价", L"分析", L"选股", L"工具", L"云端", L"板块", L"扩展", L"窗口", L"帮助"};
struct tool {
    UINT id;
    const wchar_t* name;
};
// As the shipped installation has them; id 0 a separator.
const tool kTools[] = {{1014, L"选项"}, {0, nullptr}, {1101, L"公式"}, {1102, L"选股"}, {1103, L"预警"}, {0, nullptr}, {1008, L"帮助"}};
const tool kQuicks[] = {{1020, L"交易"}, {1109, L"盯盘"}, {1112, L"通知"}};
// The frame's smallest width is the desktop's minimal tracking width.
const int kWidths[] = {1600, 1200, 1000, 800, 640, 480, 320, 200, 136};

class CommandLog : public CWnd {
public:
    std::vector<UINT> commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override
    {
        if (message == WM_COMMAND) commands.push_back(LOWORD(wp));
        return CWnd::WindowProc(message, wp, lp);
    }
};

// A part of the band that shows, and what a press on it hits.
struct part {
    std::string name;
    CRect rect;
    CCustomTitle::Hit hit;
};

// An entry of the overflow pop-up as it was offered.
struct offered {
    std::wstring text;
    UINT id = 0;
    UINT state = 0;
    HMENU popup = nullptr;
    bool separator = false;
};

class TitleBand : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApplication(); }

    void SetUp() override
    {
        SetScreens({{{0, 0, 2000, 1000}, {0, 0, 2000, 1000}}});
        ASSERT_TRUE(frame.CreateEx(0, nullptr, L"Velmor金融终端", WS_POPUP | WS_VISIBLE, 0, 0, 1600, 400, nullptr, nullptr));
        ASSERT_TRUE(title.SubClassWnd(&frame, 0, 0));
        menu = ::CreateMenu();
        for (UINT i = 0; i < std::size(kMenus); ++i) {
            const HMENU popup = ::CreatePopupMenu();
            ::AppendMenu(popup, MF_STRING, kFirstMenuCommand + i, L"命令");
            ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), kMenus[i]);
        }
        title.SetMenu(menu);
        Paint();
        // The band's own colour, read where no part draws (its top row); each kind of part then
        // draws in a colour of its own that differs from it in one channel only.
        background = BandPixel(1, title.GetBandRect().top);
        menuInk = RGB(255, GetGValue(background), GetBValue(background));
        toolInk = RGB(GetRValue(background), 255, GetBValue(background));
        quickInk = RGB(GetRValue(background), GetGValue(background), 255);
        title.SetMenuTextColor(menuInk, menuInk, menuInk);
        for (const tool& t : kTools) {
            if (t.id == 0) title.AddToolSeparator(toolInk);
            else title.AddToolButton(t.id, t.name, t.name, toolInk, toolInk, toolInk, toolInk);
        }
        for (const tool& q : kQuicks) title.AddQuickButton(q.id, q.name, q.name, quickInk, quickInk, quickInk, quickInk);
        title.SetPageInfoText(L"自定义版面 - 分类报价");
        AnswerPopupMenus([this](HMENU popup, UINT, POINT) {
            shown.clear();
            for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
                offered entry;
                wchar_t text[64] = {};
                ::GetMenuString(popup, static_cast<UINT>(i), text, 63, MF_BYPOSITION);
                entry.text = text;
                entry.id = ::GetMenuItemID(popup, i);
                entry.state = ::GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
                entry.popup = ::GetSubMenu(popup, i);
                entry.separator = !entry.popup && (entry.state & MF_SEPARATOR) != 0;
                shown.push_back(entry);
            }
            return answer;
        });
    }

    void TearDown() override
    {
        AnswerPopupMenus({});
        frame.DestroyWindow();
        SetScreens({});
        Pump();
    }

    void SetWidth(int width)
    {
        frame.SetWindowPos(nullptr, 0, 0, width, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Paint();
    }

    void Paint()
    {
        title.RefreshFrame();
        Pump();
    }

    // A pixel of the band, in window coordinates.
    COLORREF BandPixel(int x, int y)
    {
        CRect client;
        frame.GetClientRect(&client);
        frame.ClientToScreen(&client);
        CRect window;
        frame.GetWindowRect(&window);
        return BackingPixel(&frame, x - (client.left - window.left), y - (client.top - window.top));
    }

    // Presses the band at a point of the window, as the mouse does.
    void Press(CPoint at)
    {
        CRect w;
        frame.GetWindowRect(&w);
        frame.SendMessage(WM_NCLBUTTONDOWN, HTMENU, MAKELPARAM(at.x + w.left, at.y + w.top));
        Pump();
    }

    std::vector<part> Shown()
    {
        std::vector<part> parts;
        const auto add = [&](std::string name, const CRect& rect, CCustomTitle::Hit::Kind kind, int index) {
            if (!rect.IsRectEmpty()) parts.push_back({std::move(name), rect, {kind, index}});
        };
        for (int i = 0; i < static_cast<int>(std::size(kMenus)); ++i)
            add("menu " + std::to_string(i), title.GetMenuItemRect(i), CCustomTitle::Hit::MenuItem, i);
        for (int i = 0; i < static_cast<int>(std::size(kTools)); ++i)
            if (kTools[i].id != 0) add("tool " + std::to_string(kTools[i].id), title.GetToolButtonRect(kTools[i].id), CCustomTitle::Hit::ToolButton, i);
        for (int i = 0; i < static_cast<int>(std::size(kQuicks)); ++i)
            add("quick " + std::to_string(kQuicks[i].id), title.GetQuickButtonRect(kQuicks[i].id), CCustomTitle::Hit::QuickButton, i);
        add("overflow", title.GetOverflowButtonRect(), CCustomTitle::Hit::Overflow, 0);
        return parts;
    }

    // Opens the overflow pop-up and chooses `choose` in it (0: nothing).
    void OpenOverflow(UINT choose = 0)
    {
        shown.clear();
        answer = choose;
        const CRect overflow = title.GetOverflowButtonRect();
        ASSERT_FALSE(overflow.IsRectEmpty());
        Press(overflow.CenterPoint());
        answer = 0;
    }

    CommandLog frame;
    CCustomTitle title;
    HMENU menu = nullptr;
    COLORREF background = 0, menuInk = 0, toolInk = 0, quickInk = 0;
    std::vector<offered> shown;
    UINT answer = 0;
};

TEST_F(TitleBand, NoTwoPartsOverlapAtAnyWidthAndWhatLeavesTheBandIsInTheOverflow)
{
    bool overflowed = false;
    for (const int width : kWidths) {
        SCOPED_TRACE(testing::Message() << width << " px");
        SetWidth(width);
        const CRect band = title.GetBandRect();
        ASSERT_EQ(band.Width(), width);
        const std::vector<part> parts = Shown();
        for (const part& p : parts) {
            SCOPED_TRACE(p.name);
            EXPECT_TRUE(p.rect.left >= band.left && p.rect.right <= band.right && p.rect.top >= band.top && p.rect.bottom <= band.bottom);
            // Caption buttons are hit first: a part under one of them would not be hit.
            for (const CPoint at : {CPoint(p.rect.left, p.rect.top), CPoint(p.rect.right - 1, p.rect.bottom - 1), p.rect.CenterPoint()}) {
                const CCustomTitle::Hit hit = title.HitTest(at);
                EXPECT_EQ(hit.kind, p.hit.kind);
                EXPECT_EQ(hit.index, p.hit.index);
            }
            for (const part& other : parts) {
                CRect common;
                if (&other != &p) EXPECT_FALSE(common.IntersectRect(&p.rect, &other.rect)) << "over " << other.name;
            }
        }

        // What is not on the band is offered by the overflow button, and only that.
        std::set<HMENU> hidden_menus;
        std::set<UINT> hidden_commands;
        for (int i = 0; i < static_cast<int>(std::size(kMenus)); ++i)
            if (title.GetMenuItemRect(i).IsRectEmpty()) hidden_menus.insert(::GetSubMenu(menu, i));
        for (const tool& t : kTools)
            if (t.id != 0 && title.GetToolButtonRect(t.id).IsRectEmpty()) hidden_commands.insert(t.id);
        for (const tool& q : kQuicks)
            if (title.GetQuickButtonRect(q.id).IsRectEmpty()) hidden_commands.insert(q.id);
        const bool overflows = !title.GetOverflowButtonRect().IsRectEmpty();
        EXPECT_EQ(overflows, !hidden_menus.empty() || !hidden_commands.empty());
        EXPECT_TRUE(!overflowed || overflows) << "a narrower band holds no more than a wider one";
        overflowed = overflows;
        if (width == 1600) EXPECT_FALSE(overflows) << "the whole band fits";
        if (width == 136) EXPECT_EQ(parts.size(), 1u) << "the overflow button alone";
        if (!overflows) continue;
        ASSERT_NO_FATAL_FAILURE(OpenOverflow());
        std::set<HMENU> offered_menus;
        std::set<UINT> offered_commands;
        for (size_t i = 0; i < shown.size(); ++i) {
            const offered& entry = shown[i];
            if (entry.popup) {
                offered_menus.insert(entry.popup);
                for (int m = 0; m < static_cast<int>(std::size(kMenus)); ++m)
                    if (::GetSubMenu(menu, m) == entry.popup) EXPECT_EQ(entry.text, kMenus[m]);
            } else if (entry.separator) {
                EXPECT_TRUE(i > 0 && i + 1 < shown.size() && !shown[i - 1].separator) << "a separator between entries";
            } else {
                offered_commands.insert(entry.id);
            }
        }
        EXPECT_EQ(offered_menus, hidden_menus);
        EXPECT_EQ(offered_commands, hidden_commands);
    }
    EXPECT_TRUE(overflowed);
}

// A choice from the overflow pop-up reaches the frame as the command of the part, a checked tool
// is offered checked, and the menu pop-ups lent to the overflow stay the bar's.
TEST_F(TitleBand, AChoiceFromTheOverflowIsThePartsCommandAndTheBarKeepsItsMenus)
{
    SetWidth(320);
    ASSERT_TRUE(title.GetToolButtonRect(1101).IsRectEmpty());
    ASSERT_TRUE(title.GetQuickButtonRect(1112).IsRectEmpty());
    ASSERT_TRUE(title.GetMenuItemRect(9).IsRectEmpty());
    title.CheckToolButton(1101);
    struct choice {
        const char* what;
        UINT command;
    } choices[] = {{"a tool", 1101}, {"a quick button", 1112}, {"an item of a menu", kFirstMenuCommand + 9}};
    for (const choice& c : choices) {
        SCOPED_TRACE(c.what);
        frame.commands.clear();
        ASSERT_NO_FATAL_FAILURE(OpenOverflow(c.command));
        Pump();
        EXPECT_EQ(frame.commands, std::vector<UINT>{c.command});
    }
    const auto formulas = std::find_if(shown.begin(), shown.end(), [](const offered& e) { return e.id == 1101; });
    ASSERT_NE(formulas, shown.end());
    EXPECT_EQ(formulas->text, L"公式");
    EXPECT_TRUE(formulas->state & MF_CHECKED);

    // The last menu still opens from the bar once the band is wide again.
    const HMENU help = ::GetSubMenu(menu, 9);
    ASSERT_TRUE(::IsMenu(help));
    EXPECT_EQ(::GetMenuItemID(help, 0), kFirstMenuCommand + 9);
    SetWidth(1600);
    frame.commands.clear();
    answer = kFirstMenuCommand + 9;
    Press(title.GetMenuItemRect(9).CenterPoint());
    answer = 0;
    Pump();
    EXPECT_EQ(frame.commands, std::vector<UINT>{kFirstMenuCommand + 9});
}

// Each kind of part draws in a colour of its own, one channel away from the band's: inside a
// part's rectangle there is its own ink and the band's colour, and nothing of another part.
TEST_F(TitleBand, EachPartIsDrawnInItsRectangleAndNothingElseIsDrawnThere)
{
    const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    for (const int width : {1600, 1000, 800, 480, 200}) {
        SCOPED_TRACE(testing::Message() << width << " px");
        SetWidth(width);
        for (const part& p : Shown()) {
            SCOPED_TRACE(p.name);
            const CCustomTitle::Hit::Kind kind = p.hit.kind;
            const COLORREF ink = kind == CCustomTitle::Hit::ToolButton ? toolInk : kind == CCustomTitle::Hit::QuickButton ? quickInk : menuInk;
            int inked = 0, foreign = 0;
            for (int y = p.rect.top; y < p.rect.bottom; ++y) {
                for (int x = p.rect.left; x < p.rect.right; ++x) {
                    const COLORREF pixel = BandPixel(x, y);
                    const int channels[3][3] = {{GetRValue(pixel), GetRValue(background), GetRValue(ink)},
                                                {GetGValue(pixel), GetGValue(background), GetGValue(ink)},
                                                {GetBValue(pixel), GetBValue(background), GetBValue(ink)}};
                    bool own = false, other = false;
                    for (const auto& [value, band, part_ink] : channels) {
                        if (near(value, band)) continue;
                        (band != part_ink ? own : other) = true;
                    }
                    inked += own && !other;
                    foreign += other;
                }
            }
            EXPECT_GT(inked, 0) << "the part is drawn";
            EXPECT_EQ(foreign, 0) << "another part is drawn over it";
        }
    }
}

// The inspection socket's answer on the band: every menu title with its place on the screen
// (none while it is in the overflow) and whether it opens a pop-up; a press at the middle of an
// answered place opens that very title's pop-up, or sends the command of a title without one.
TEST_F(TitleBand, TheTitlesAnsweredToTheInspectionSocketOpenWhereTheyAreSaid)
{
    constexpr UINT kBarCommand = 6000;
    ::AppendMenu(menu, MF_STRING, kBarCommand, L"退出");
    SetWidth(480);
    frame.SetWindowPos(nullptr, 120, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Paint();
    qen::winui::ProbeLines lines;
    ASSERT_TRUE(frame.SendMessage(::RegisterWindowMessage(qen::winui::kProbeRowsMessage), qen::winui::kProbeHeaderCells,
                                  reinterpret_cast<LPARAM>(&lines)));
    ASSERT_EQ(lines.size(), std::size(kMenus) + 1);
    int placed = 0, overflowed = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const bool bar_command = i == std::size(kMenus);
        ASSERT_EQ(lines[i].size(), 3u);
        EXPECT_EQ(lines[i][0], bar_command ? L"退出" : kMenus[i]);
        EXPECT_EQ(lines[i][2], bar_command ? L"0" : L"1");
        if (lines[i][1].empty()) {
            ++overflowed;
            EXPECT_TRUE(title.GetMenuItemRect(static_cast<int>(i)).IsRectEmpty());
            continue;
        }
        ++placed;
        int x = 0, y = 0, w = 0, h = 0;
        std::wistringstream(lines[i][1]) >> x >> y >> w >> h;
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
        shown.clear();
        frame.commands.clear();
        answer = bar_command ? 0 : kFirstMenuCommand + static_cast<UINT>(i);
        frame.SendMessage(WM_NCLBUTTONDOWN, HTMENU, MAKELPARAM(x + w / 2, y + h / 2));
        answer = 0;
        Pump();
        if (bar_command) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u) << "the title's pop-up opened";
        }
        EXPECT_EQ(frame.commands, std::vector<UINT>{bar_command ? kBarCommand : kFirstMenuCommand + static_cast<UINT>(i)});
    }
    EXPECT_GT(placed, 0);
    EXPECT_GT(overflowed, 0) << "at this width some titles are in the overflow";
}

}  // namespace
