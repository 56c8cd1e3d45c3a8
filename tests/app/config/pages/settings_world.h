// The settings windows on an installation tree written by the program's own start-up step: a
// stand-in main frame registered with the frame manager collects what the pages post to the
// frames, and helpers drive a modal sheet's pages the way a user does.
#pragma once

#include "app/shell/shell_messages.h"
#include "app/shell/xmessage.h"
#include "platform/winui/propsheet.h"
#include "tests/app/shell/frame/frame_world.h"

#include <functional>

namespace settings_test {

using frame_test::single;
using frame_test::write_tree_file;

// What reached the stand-in frame: in-process messages (code and first parameter as text) and
// window messages.
struct Posted {
    int code = 0;
    std::string first;
};

class settings_world : public frame_test::frame_world {
protected:
    void SetUp() override
    {
        frame_world::SetUp();
        ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
        single<CFrameManager>().SetMainFrame(&frame);
    }

    void TearDown() override
    {
        take_posted();
        single<CFrameManager>().Reset();
        frame.DestroyWindow();
        frame_world::TearDown();
    }

    // Takes the in-process messages posted to the stand-in frame, in order.
    std::vector<Posted> take_posted()
    {
        std::vector<Posted> out;
        MSG msg;
        while (::PeekMessage(&msg, frame.GetSafeHwnd(), QEN_XWM_XMESSAGE, QEN_XWM_XMESSAGE, PM_REMOVE)) {
            auto* x = reinterpret_cast<XMessage*>(msg.lParam);
            Posted p{x->GetCode(), {}};
            if (const auto* c = x->GetParamAs<XMsgParamULong>(0)) p.first = std::to_string(c->GetValue());
            out.push_back(p);
            x->Release();
        }
        return out;
    }
    bool close_posted()
    {
        MSG msg;
        return ::PeekMessage(&msg, frame.GetSafeHwnd(), WM_CLOSE, WM_CLOSE, PM_REMOVE) != FALSE;
    }

    // Runs the sheet modally; `drive` gets it on its `page`, shown, and ends it.
    static INT_PTR run_sheet(CPropertySheet& sheet, int page, const std::function<void(CPropertySheet&)>& drive)
    {
        qen::winui::testing::OnModalLoop([&sheet, page, drive](CWnd* dialog) {
            if (dialog != &sheet) return;
            sheet.SetActivePage(page);
            drive(sheet);
        });
        const INT_PTR result = sheet.DoModal();
        qen::winui::testing::OnModalLoop({});
        return result;
    }
    static void press(CWnd* dialog, int id) { dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // Checks a radio button (or a check box) and tells the page, as a click does.
    static void choose(CWnd* page, int id, bool on = true)
    {
        page->CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(page->GetDlgItem(id)->GetSafeHwnd()));
    }
    static std::wstring text_of(CWnd* dialog, int id)
    {
        CString text;
        dialog->GetDlgItem(id)->GetWindowText(text);
        return text.GetString();
    }
    static std::string user_file(const std::string& name) { return XPath::GetUserPath() + "/" + name; }

    CWnd frame;
};

}  // namespace settings_test
