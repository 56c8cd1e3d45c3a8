// The world of the page and view tests: an installation folder (resources of the "Black" scheme
// with fold pictures of known colours, the pages folders), message boxes recorded and answered,
// the view dialogs answered by the test, and main frames as the pages see them: frame windows
// that are page owners and record what reaches them.
#pragma once

#include "app/pages/base_view.h"
#include "app/pages/page_frame.h"
#include "app/pages/view_dialogs.h"
#include "app/pages/view_manager.h"
#include "platform/winui/dialog.h"
#include "platform/winui/testing.h"
#include "tests/support/temp_folder.h"

#include <boost/serialization/singleton.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace page_test {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// The fold pictures' colours (solid, so that any pixel of the button names the picture).
constexpr COLORREF kLeftArrow = RGB(250, 0, 0), kRightArrow = RGB(0, 250, 0), kRetract = RGB(0, 0, 250);
constexpr int kFoldWidth = 6, kFoldHeight = 20;

// An in-process message as it reached a frame.
struct Delivered {
    int code = 0;
    int group = 0;                // the second tag
    std::string first;            // the first parameter as text ("2:000001", "4500", "1"...)
    const void* view = nullptr;   // the "View" parameter
};

// A main frame as the pages see it.
class TestFrame : public CFrameWnd, public CPageOwner {
public:
    bool main = true;
    int screen = 0;
    std::unique_ptr<CPageFrame> pages;
    std::vector<Delivered> delivered;
    std::vector<std::pair<WPARAM, LPARAM>> folds;
    std::vector<std::string> broadcasts;  // "symbol 2:000001", "force 0", "block <name>", "study 1:600000"
    std::vector<CWnd*> activeViews;       // QEN_XWM_ACTIVE_VIEW from the page frame
    std::vector<UINT> commands;           // WM_COMMAND ids sent to the frame
    int captions = 0;

    bool IsMainScreen() const override { return main; }
    int GetScreenIndex() const override { return screen; }
    CPageFrame* GetPageFrame() const override { return pages.get(); }
    void UpdatePageCaption() override { ++captions; }
    void BroadcastSymbol(const symbol_info& symbol, unsigned char flag) override;
    void BroadcastForce(unsigned char value) override;
    void BroadcastBlock(const block_info& block) override;
    void BroadcastShowStudy(const symbol_info& symbol, unsigned short period, const std::string& formula) override;

    // The codes delivered so far, and a fresh start.
    std::vector<int> Codes() const;
    void Forget() { delivered.clear(), folds.clear(), broadcasts.clear(), commands.clear(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
};

std::string Describe(const XMessage& msg);

class PageWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A frame window of that client size; the first one alive parks the factory's views.
    TestFrame* MakeFrame(CSize client = CSize(600, 400), bool main = true, int screen = 0);
    // The frame's page frame over its client area (the catalogues are read now).
    CPageFrame* MakePages(TestFrame* frame);
    // A view of the type made by the factory inside the parent, owned by the frame.
    CBaseView* MakeView(uint16_t type, CWnd* parent, TestFrame* owner);
    // A view of the class at `rect` inside the parent (the owner when none), owned by the frame;
    // null, with a test failure, when its window cannot be made.
    template <class View>
    View* CreateViewOf(TestFrame* owner, const CRect& rect, CWnd* parent = nullptr)
    {
        auto* view = new View;
        view->SetOwnerFrame(owner);
        if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent ? parent : owner, 0xE800 + ++m_viewIds)) {
            ADD_FAILURE() << "no view window";
            return nullptr;
        }
        qen::winui::testing::Pump();
        return view;
    }

    // Files of the installation (paths relative to its root).
    void WriteFile(const std::string& relative, const std::string& text) const;
    std::string ReadFile(const std::string& relative) const;
    bool Exists(const std::string& relative) const;
    // The system catalogue: the lines between <PAGES> and </PAGES>.
    void WriteSystemPages(const std::string& lines) const;
    void WriteUserPages(const std::string& lines) const;

    std::vector<std::wstring> BoxTexts() const;

    temp_folder tree;
    std::vector<qen::winui::testing::MessageBoxCall> boxes;
    int boxAnswer = IDOK;
    std::vector<TestFrame*> frames;  // each deletes itself with its window

private:
    int m_viewIds = 0;
};

// Layout files built in code: one cell, and a row of cells, each a view of the type.
std::string OneCellLayout(uint16_t type);
std::string RowLayout(const std::vector<uint16_t>& types);

}  // namespace page_test
