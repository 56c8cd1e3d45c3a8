// The world of a trader's journey: the program installed and started as scripts/run starts it,
// logged in through the login window against the loopback market-data server, with the loopback
// web services (stock pools, cloud service) named in Net.xml, then driven only by routed
// keys and mouse. What a journey asserts is read as the trader sees it: cell texts, chart
// values, captions and files. Each step can be saved as a picture for the user guide: only when
// VELMOR_GUIDE_SHOTS names a folder, so that an ordinary run writes nothing into the tree.
#pragma once

#include "app/blocks/key_wizard/key_wizzard_dlg.h"
#include "app/charts/draw_manager.h"
#include "app/formulas/store/formula_store.h"
#include "app/pages/main_control_bar.h"
#include "app/pages/page_frame.h"
#include "app/shell/symbol_manager.h"
#include "platform/codec/pkt/packets.h"
#include "platform/titlebar/custom_title.h"
#include "platform/winui/menu.h"
#include "platform/winui/stdctrls.h"
#include "tests/app/shell/frame/online_frame_world.h"
#include "tests/dmc/client_world.h"
#include "tools/quote-server/generated_companies.h"
#include "tools/quote-server/local_clock.h"
#include "tools/web-server/cloud_service.h"
#include "tools/web-server/web_server.h"

#include <cstdlib>
#include <list>
#include <memory>
#include <string>

namespace journey {

class journey_world : public frame_test::online_frame_world {
protected:
    void SetUp() override
    {
        online_frame_world::SetUp();
        web_server::server_options options;
        options.data_folder = web_tree.path();
        // The company pages tell of the quote server's market, as the web-server program does.
        const auto companies =
            std::make_shared<quote_server::generated_companies>(server_setup.data, quote_server::local_date());
        options.companies = [companies](uint8_t market, const std::string& code) { return companies->find(market, code); };
        web = std::make_unique<web_server::web_server>(options);
        ASSERT_TRUE(web->start());
        // The user the login window logs in as has a cloud account.
        web->cloud().add_user("tester", "any");
        std::string net = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NET_V1>\n<NM Name=\"本机行情\" Ip=\"127.0.0.1\" Port=\"" +
                          std::to_string(server->port()) + "\"/>\n";
        for (const char* service : {"SELECTION", "INDUSTRYGIANT", "F10"})
            net += std::string("<") + service + " URL=\"" + web->base_url() + "/" + service + "\"/>\n";
        net += "<CLOUDDATA URL=\"" + web->base_url() + "\"/>\n</NET_V1>\n";
        write_sys("Net.xml", net);
        use_screen();
    }

    // The screen scripts/run gives the program on Xvfb; the platform's default one is too narrow
    // for the title band's items.
    static void use_screen() { qen::winui::testing::SetScreens({{{0, 0, 1600, 900}, {0, 0, 1600, 860}}}); }

    void TearDown() override
    {
        online_frame_world::TearDown();
        if (web) web->stop();
    }

    // The server serves market 2's stocks as scripts/run starts it.
    void adjust_server(quote_server::server_options& options) override { options.data.market2_stocks = true; }

    // Starts the program; false (with the test failed) when no main window came up.
    bool start()
    {
        main = start_online();
        if (!main) return false;
        qen::winui::testing::Pump(500);
        return true;
    }

    // Ends the program as its shut-down does and starts it again on the same installation: what
    // the trader made must come back from the user files alone.
    bool restart()
    {
        shut_down();
        main = nullptr;
        // The closed main window left a quit for the message loop, which would end the next
        // start's login window at once.
        qen::winui::testing::ResetHooks();
        install_answers();
        use_screen();
        frame_test::single<CFrameManager>().Reset();
        // The client as a new process has it.
        dmc_test::start_client_afresh();
        reload();
        // A process loads the user's formulas and drawings once; a new one reads the files again.
        frame_test::single<TAF_Manager>().LoadStudies();
        frame_test::single<XDrawManager>().Load();
        return start();
    }

    // Saves the main window as the guide's picture `name` (a PNG file name) when asked for.
    void shot(const std::string& name, CWnd* wnd = nullptr) const
    {
        const char* folder = std::getenv("VELMOR_GUIDE_SHOTS");
        if (!folder || !*folder) return;
        qen::winui::testing::Pump(300);  // let the last change be painted
        EXPECT_TRUE(qen::winui::testing::SaveScreenshot(wnd ? wnd : main, std::string(folder) + "/" + name)) << name;
    }

    // A button of the navigation bar clicked.
    void click_navigation(int command)
    {
        CMainControlBar* bar = main->GetNavigationBar();
        const CMainControlBar::_BarButton* button = bar->FindButton(command);
        ASSERT_NE(button, nullptr) << command;
        qen::winui::testing::Click(bar, button->rect.CenterPoint());
        qen::winui::testing::Pump(200);
    }

    // The first view of the kind on the shown page; null when the page holds none.
    template <class View>
    View* view_of_page() const
    {
        std::list<CWnd*> views;
        main->GetPageFrame()->GetViews(views);
        for (CWnd* v : views)
            if (auto* view = dynamic_cast<View*>(v)) return view;
        return nullptr;
    }

    // Waits until the shown page holds a view of the kind for which `ready` holds.
    template <class View, class Ready>
    View* wait_for_view(Ready ready, int timeout_ms = 30000) const
    {
        View* found = nullptr;
        qen::winui::testing::PumpUntil([&] {
            found = view_of_page<View>();
            return found && ready(found);
        }, timeout_ms);
        return found && ready(found) ? found : nullptr;
    }

    // Keys typed on a window, one by one as a user types them: letters and digits on their own
    // keys, any other character on a punctuation key (its character message carries it).
    static void type(CWnd* on, const std::wstring& text)
    {
        on->SetFocus();
        type_keys(text);
    }

    // A click on a part of the frame's title band (menu item, tool button), in window
    // coordinates.
    void press_title(const CRect& window_rect)
    {
        ASSERT_FALSE(window_rect.IsRectEmpty());
        CRect frame;
        main->GetWindowRect(&frame);
        CPoint at = window_rect.CenterPoint() + frame.TopLeft();
        main->ScreenToClient(&at);
        qen::winui::testing::Click(main, at);
    }

    // A tool or quick button of the title band pressed as a user does: where it shows, else
    // chosen from the pop-up of the band's overflow button, which must offer it enabled.
    void press_title_button(UINT id)
    {
        CCustomTitle* title = main->GetTitleBar();
        CRect at = title->GetToolButtonRect(id);
        if (at.IsRectEmpty()) at = title->GetQuickButtonRect(id);
        if (!at.IsRectEmpty()) return press_title(at);
        qen::winui::testing::AnswerPopupMenus([id](HMENU menu, UINT, POINT) {
            for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
                if (::GetMenuItemID(menu, i) == id && !(::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED))
                    return id;
            ADD_FAILURE() << "the overflow does not offer command " << id;
            return 0u;
        });
        press_title(title->GetOverflowButtonRect());
        qen::winui::testing::AnswerPopupMenus({});
    }

    static void press(CWnd* on, int vk)
    {
        on->SetFocus();
        press_key(vk);
    }

    // A key pressed on whatever has the keyboard focus.
    static void press_key(int vk)
    {
        qen::winui::testing::KeyPress(vk, vk == VK_RETURN ? L"\r" : L"");
        qen::winui::testing::Pump(100);
    }

    // Types into the keyboard wizard on a view and waits for its list; null when nothing matched.
    CListBox* wizard_for(CWnd* on, const std::wstring& text) const
    {
        on->SetFocus();
        return wizard_for(text);
    }

    // The same typed on whatever has the keyboard focus.
    CListBox* wizard_for(const std::wstring& text) const
    {
        type_keys(text);
        CKeyWizzardDlg* wizard = main->GetKeyWizard();
        if (!wizard) return nullptr;
        auto* list = static_cast<CListBox*>(wizard->GetDlgItem(CKeyWizzardDlg::kResults));
        return qen::winui::testing::PumpUntil([list] { return list->GetCount() > 0; }, 20000) ? list : nullptr;
    }

    // Whether the keyboard focus is on the window or one of its child windows: where the keys a
    // trader presses next go.
    static bool has_focus(CWnd* wnd)
    {
        const HWND focus = ::GetFocus();
        return wnd && focus && (focus == wnd->GetSafeHwnd() || ::IsChild(wnd->GetSafeHwnd(), focus));
    }

    static symbol_info current_symbol() { return frame_test::single<CSymbolManager>().GetCurrentSymbol(0); }

    // Lets time pass on every clock of the process, a second at a time, as a trader waits. The
    // program's heartbeat goes out on the way, as it does in real time: once 30 s have passed
    // since the server last saw one it is due, and is waited for, so that no connection reaches
    // its idle limit (60 s) while the clocks move on.
    void let_time_pass(int seconds)
    {
        const uint32_t alive = qen::net::pkt::alive_request::ID;
        uint64_t beats = server->requests_seen(alive);
        int since_beat = 0;
        for (int s = 0; s < seconds; ++s) {
            session_clock.pass(std::chrono::seconds(1));
            ++since_beat;
            const bool due = since_beat >= 30;
            if (qen::winui::testing::PumpUntil([&] { return server->requests_seen(alive) > beats; }, due ? 30000 : 20)) {
                beats = server->requests_seen(alive);
                since_beat = 0;
            } else if (due) {
                ADD_FAILURE() << "no heartbeat after " << since_beat << " s";
                return;
            }
        }
    }

    // A window's text, as the trader reads it.
    static std::wstring window_text(CWnd* wnd)
    {
        CString text;
        wnd->GetWindowText(text);
        return text.GetString();
    }

    // A click on a control of a dialog (a button, a field).
    static void press_button(CWnd* dialog, int id) { click_middle(dialog->GetDlgItem(id)); }

    CMainFrame* main = nullptr;
    temp_folder web_tree;
    std::unique_ptr<web_server::web_server> web;
};

}  // namespace journey
