/*
 * Builds a small program tree on disk and real windows around it, so page code can run without the
 * full application. SetUp points the program path into the tree, writes the pictures and takes
 * over message boxes; MakeFrame and then MakePages create the windows, and TearDown undoes it in
 * reverse. TestFrame stands where the main frame would be and records the messages and broadcasts
 * that reach it in lists for the tests to compare. The layout functions at the end produce the
 * page files the tests start from.
 */
#include "tests/app/pages/page_world.h"

#include "app/config/color_scheme.h"
#include "app/shell/shell_messages.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "tests/support/png_writer.h"

#include <filesystem>

namespace page_test {

namespace {

// COLORREF keeps red in its lowest byte while the picture wants alpha, red, green, blue from the
// top: RGB(1, 2, 3) is 0x00030201 and becomes 0xFF010203.
uint32_t argb(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// The whole picture has one colour, so a single pixel on the screen tells which picture was drawn.
void write_picture(const std::string& path, COLORREF colour)
{
    png_writer::write(path, kFoldWidth, kFoldHeight, [colour](int, int) { return argb(colour); });
}

// Market and code joined by a colon: market 1 with code "600000" gives "1:600000".
std::string symbol_text(const symbol_info& s) { return std::to_string(s.market) + ":" + s.code; }

}  // namespace

// Turns the first parameter into text by trying one type after another. The type itself is not
// kept, so a byte 5 and an unsigned long 5 both give "5". No parameter and an unhandled type both
// give an empty text.
std::string Describe(const XMessage& msg)
{
    const XMsgParamBase* p = msg.GetParam(0);
    if (!p) return {};
    if (const auto* s = msg.GetParamAs<XMsgParamSymbol>(0)) return symbol_text(s->GetValue());
    if (const auto* c = msg.GetParamAs<XMsgParamULong>(0)) return std::to_string(c->GetValue());
    if (const auto* b = msg.GetParamAs<XMsgParamByte>(0)) return std::to_string(b->GetValue());
    if (const auto* u = msg.GetParamAs<XMsgParamUShort>(0)) return std::to_string(u->GetValue());
    if (const auto* b = msg.GetParamAs<XMsgParamBlock>(0)) return b->GetValue().name;
    if (const auto* t = msg.GetParamAs<XMsgParamString>(0)) return t->GetValue();
    return {};
}

// ---- the frame ----

void TestFrame::BroadcastSymbol(const symbol_info& symbol, unsigned char) { broadcasts.push_back("symbol " + symbol_text(symbol)); }
// The value is written as a number, not as a character: 65 is recorded as "force 65".
void TestFrame::BroadcastForce(unsigned char value) { broadcasts.push_back("force " + std::to_string(value)); }
void TestFrame::BroadcastBlock(const block_info& block) { broadcasts.push_back("block " + block.name); }
void TestFrame::BroadcastShowStudy(const symbol_info& symbol, unsigned short, const std::string&)
{
    broadcasts.push_back("study " + symbol_text(symbol));
}

std::vector<int> TestFrame::Codes() const
{
    std::vector<int> codes;
    for (const Delivered& d : delivered) codes.push_back(d.code);
    return codes;
}

LRESULT TestFrame::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == QEN_XWM_XMESSAGE) {
        if (auto* msg = reinterpret_cast<XMessage*>(lp)) {
            // Everything the tests need is copied out before Release, which may destroy the
            // message.
            Delivered d{msg->GetCode(), msg->GetTag2(), Describe(*msg)};
            // Describe gives no text for a view, so the pointer is kept in a field of its own.
            if (const auto* v = msg->GetParamAs<XMsgParamView>(0)) d.view = v->GetValue();
            delivered.push_back(d);
            // Gives back the reference the sender's post took; without it each message delivered
            // here would leak.
            msg->Release();
        }
        return 0;
    }
    if (message == CBaseView::kFoldRequest) {
        folds.emplace_back(wp, lp);
        return 0;
    }
    if (message == QEN_XWM_ACTIVE_VIEW) {
        activeViews.push_back(reinterpret_cast<CWnd*>(lp));
        return 0;
    }
    // Recorded and then passed on, unlike the messages above, so the normal command handling of
    // CFrameWnd still runs.
    if (message == WM_COMMAND) commands.push_back(LOWORD(wp));
    return CFrameWnd::WindowProc(message, wp, lp);
}

// ---- the world ----

void PageWorld::SetUp()
{
    qen::winui::testing::EnsureApplication();
    const std::string root = tree.path();
    // The lambda holds its own copy of the path. The program appears to lie in the tree's bin
    // folder, so files are looked up beside it in Sys, Pages and User.
    XPath::SetProgramFileSource([root] { return root + "/bin/velmor"; });
    for (const char* folder : {"bin", "Sys/Res/Black", "Pages", "User/Pages"})
        std::filesystem::create_directories(tree / folder);
    // The scheme's name is also the folder under Sys/Res that the three pictures below are written
    // to, so the two must agree.
    single<ColorScheme>().SetScheme("Black");
    write_picture(tree / "Sys/Res/Black/aleft.png", kLeftArrow);
    write_picture(tree / "Sys/Res/Black/aright.png", kRightArrow);
    write_picture(tree / "Sys/Res/Black/retract_02.png", kRetract);
    // Reads boxAnswer anew for each box, so a test can change the answer midway. The hook refers
    // to this object and must be removed before it goes, which TearDown does.
    qen::winui::testing::AnswerMessageBoxes([this](const qen::winui::testing::MessageBoxCall& call) {
        boxes.push_back(call);
        return boxAnswer;
    });
    // The view manager is shared by all tests, so its counter is set back to give each test the
    // same window ids.
    single<CViewManager>().SetNextWindowId(CViewManager::kFirstWindowId);
}

void PageWorld::TearDown()
{
    for (TestFrame* frame : frames)
        if (::IsWindow(frame->GetSafeHwnd())) frame->DestroyWindow();
    frames.clear();
    // Runs after the windows are destroyed but before the hooks are reset, so late messages still
    // meet the test's answers and not real dialogs.
    qen::winui::testing::Pump();
    GetViewDialogs() = ViewDialogs{};
    qen::winui::testing::ResetHooks();
    XPath::SetProgramFileSource(nullptr);
}

TestFrame* PageWorld::MakeFrame(CSize client, bool main, int screen)
{
    auto* frame = new TestFrame;
    frame->main = main;
    frame->screen = screen;
    // A popup without a border has a client area as large as its window: 600 by 400 gives the
    // rectangle 20, 20, 620, 420.
    const CRect rect(20, 20, 20 + client.cx, 20 + client.cy);
    if (!frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE, rect)) {
        delete frame;
        ADD_FAILURE() << "no frame window";
        return nullptr;
    }
    frames.push_back(frame);
    // The newest frame becomes the view manager's main frame, even when the main argument is
    // false.
    single<CViewManager>().SetMainFrame(frame);
    qen::winui::testing::Pump();
    return frame;
}

CPageFrame* PageWorld::MakePages(TestFrame* frame)
{
    frame->pages = std::make_unique<CPageFrame>();
    CPageFrame* pages = frame->pages.get();
    // Owner and spacing are set before Create, so they already hold while the window is being
    // made. The frame owns the page frame; callers get a plain pointer.
    pages->SetOwnerFrame(frame);
    pages->SetSpace(0);
    CRect client;
    frame->GetClientRect(&client);
    if (!pages->Create(frame, client, AFX_IDW_PANE_FIRST)) ADD_FAILURE() << "no page frame window";
    qen::winui::testing::Pump();
    return pages;
}

CBaseView* PageWorld::MakeView(uint16_t type, CWnd* parent, TestFrame* owner)
{
    std::string name;
    return single<CViewManager>().CreateView(name, type, parent, owner, nullptr);
}

void PageWorld::WriteFile(const std::string& relative, const std::string& text) const
{
    // Missing folders are made first, so a test may name a path in a folder that does not exist
    // yet.
    std::filesystem::create_directories(std::filesystem::path(tree / relative).parent_path());
    write_file(tree / relative, text);
}

std::string PageWorld::ReadFile(const std::string& relative) const { return read_file(tree / relative); }

bool PageWorld::Exists(const std::string& relative) const { return std::filesystem::exists(tree / relative); }

void PageWorld::WriteSystemPages(const std::string& lines) const
{
    WriteFile("Pages/pages.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PAGES>\n" + lines + "</PAGES>\n");
}

void PageWorld::WriteUserPages(const std::string& lines) const
{
    WriteFile("User/Pages/pages.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PAGES>\n" + lines + "</PAGES>\n");
}

std::vector<std::wstring> PageWorld::BoxTexts() const
{
    std::vector<std::wstring> texts;
    for (const auto& box : boxes) texts.push_back(box.text);
    return texts;
}

std::string OneCellLayout(uint16_t type) { return RowLayout({type}); }

// Makes one row of cells, each 100 wide and 100 high. Types 1, 6 and 7 give Cols 3, Rect
// "0,300,0,100" and ColW "100,100,100"; the rectangle is in the file's order of left, right, top,
// bottom.
std::string RowLayout(const std::vector<uint16_t>& types)
{
    std::string grids, widths;
    for (size_t i = 0; i < types.size(); ++i) {
        const std::string t = std::to_string(types[i]);
        grids += "<GRID Row=\"0\" Col=\"" + std::to_string(i) + "\" ViewType=\"" + t + "\"><VIEW ViewType=\"" + t +
                 "\"/></GRID>";
        widths += (i ? "," : "") + std::string("100");
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PAGE><SPLITTER Rows=\"1\" Cols=\"" +
           std::to_string(types.size()) + "\" Rect=\"0," + std::to_string(100 * types.size()) +
           ",0,100\" RowH=\"100\" ColW=\"" + widths + "\">" + grids + "</SPLITTER></PAGE>\n";
}

}  // namespace page_test
