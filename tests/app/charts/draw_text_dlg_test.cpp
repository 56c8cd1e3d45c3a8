#include "app/charts/draw_text_dlg.h"

#include "tests/app/charts/draw_dlg_test_support.h"

#include <functional>

namespace {

using namespace draw_dlg_test;
using D = CDrawTextDlg;
namespace t = qen::winui::testing;

class DrawTextDlgTest : public DrawDialogTest {};

TEST_F(DrawTextDlgTest, TakesTheTextAndColourOfANewNote) {
    UserDrawStyle common;
    common.LineColor = RGB(10, 20, 30);
    Defaults().SetStyle(0, common);
    const struct {
        const char* name;
        std::function<void(CWnd*)> act;
        INT_PTR result;
        CString text;
        COLORREF color;
    } cases[] = {
        {"OK takes text and chosen colour",
         [](CWnd* d) {
             // The text must be set before OK is pressed, as that ends the dialog.
             d->GetDlgItem(D::kTextEdit)->SetWindowText(L"突破\r\n回踩");
             Press(d, D::kColorButton);
             Press(d, D::kOkButton);
         },
         IDOK, L"突破\r\n回踩", RGB(250, 0, 5)},
        {"the close box cancels",
         [](CWnd* d) {
             d->GetDlgItem(D::kTextEdit)->SetWindowText(L"不要");
             d->SendMessage(WM_CLOSE);
         },
         IDCANCEL, L"", RGB(10, 20, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        COLORREF offered = 0;
        t::AnswerColorDialogs([&](COLORREF& color) {
            offered = color;
            color = RGB(250, 0, 5);
            return true;
        });
        bool focused = false;
        // Installed before DoModal, which doesn't return until the dialog is closed.
        t::OnModalLoop([&](CWnd* d) {
            focused = CWnd::GetFocus() == d->GetDlgItem(D::kTextEdit);
            c.act(d);
        });
        CDrawTextDlg dialog(&owner);
        EXPECT_EQ(dialog.DoModal(), c.result);
        // Removes the hook, which holds references to locals of this pass.
        t::OnModalLoop({});
        EXPECT_TRUE(focused) << "the text box has the focus";
        EXPECT_EQ(dialog.GetText(), c.text);
        EXPECT_EQ(dialog.GetColor(), c.color);
        if (c.result == IDOK) EXPECT_EQ(offered, RGB(10, 20, 30)) << "the chooser starts at the default colour";
    }
}

}  // namespace
