// An installation tree for the login window: Net.xml naming the loopback servers, the
// configuration records read from it, the event dispatcher running, the GUI on the off-screen
// platform; message boxes are recorded and answered with OK.
#pragma once

#include "app/config/config.h"
#include "app/shell/event_man.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xpath.h"
#include "dmc/NetApi.h"
#include "platform/winui/testing.h"
#include "tests/app/account/web_world.h"

#include <boost/serialization/singleton.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace account_test {

class login_world : public web_world {
protected:
    void SetUp() override
    {
        web_world::SetUp();
        qen::winui::testing::EnsureApplication();
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        std::filesystem::create_directories(tree / "bin");
        qen::winui::testing::AnswerMessageBoxes([this](const qen::winui::testing::MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
        boost::serialization::singleton<CEventMan>::get_mutable_instance().Start();
    }

    void TearDown() override
    {
        qen::winui::testing::ResetHooks();
        qen::winui::testing::OnModalLoop({});
        NetApi::DisconnectSvr();
        NetApi::DisconnectNM();
        qen::winui::testing::Pump();
        // The sort engine a login started posts into the client's event queue every 50 ms: stopped
        // here, as the main frame stops it on closing, it does not outlive that queue at the exit.
        boost::serialization::singleton<CSymbolManager>::get_mutable_instance().StopSort();
        // The dispatcher would take the events that later tests read from the client's queue.
        boost::serialization::singleton<CEventMan>::get_mutable_instance().Stop();
        // The login record of the installation saves itself as the process ends: forgotten with
        // the installation, it writes nothing beside the test executable.
        boost::serialization::singleton<CConfig>::get_mutable_instance().GetUserInfo().Clear();
        XPath::SetProgramFileSource(nullptr);
        web_world::TearDown();
    }

    // Net.xml with one server entry per (name, port) and the web addresses.
    void write_net(const std::vector<std::pair<std::string, int>>& servers, const std::string& extra = "")
    {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NET_V1>\n";
        for (const auto& [name, port] : servers)
            xml += "  <NM Name=\"" + name + "\" Ip=\"127.0.0.1\" Port=\"" + std::to_string(port) + "\"/>\n";
        xml += extra + "</NET_V1>\n";
        write_file(XPath::GetSysPath(0) + "/Net.xml", xml);
        config().GetNetConfig().Load();
    }

    static CConfig& config() { return boost::serialization::singleton<CConfig>::get_mutable_instance(); }

    temp_folder tree;
    std::vector<std::wstring> boxes;
};

}  // namespace account_test
