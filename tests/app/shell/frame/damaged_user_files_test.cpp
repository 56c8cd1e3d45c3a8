// Every file the program reads at start and at login, damaged: each is kept beside itself as
// "<name>.bad" (numbered, never over an earlier copy), the program starts on that file's
// defaults alone, the user is told once after the login which files went where, and the user's
// pages are found again from their own layout files when only their catalogue was damaged.
#include "app/config/config.h"
#include "app/pages/page_frame.h"
#include "app/shell/frame/startup_services.h"
#include "base/common/text_codec.h"
#include "tests/app/shell/frame/frame_world.h"

#include <filesystem>

using namespace frame_test;

namespace {

class DamagedUserFiles : public frame_world {};

// A valid document cut in its second half, as a save that stopped would leave it.
std::string cut(const std::string& doc) { return doc.substr(0, doc.size() * 2 / 3); }

const std::string kXmlHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

TEST_F(DamagedUserFiles, EachIsSetAsideTheDefaultsTakeItsPlaceAndTheUserIsToldOnce)
{
    struct Case {
        const char* file;    // below the installation folder
        std::string damaged;  // what the program finds there
        const char* kept;    // the name of the copy set aside
    };
    const Case cases[] = {
        {"User/Pages/pages.xml", cut(kXmlHead + "<PAGES><PAGE Name=\"mine\" FilePath=\"mine.xml\" IsSys=\"0\"/></PAGES>\n"),
         "User/Pages/pages.xml.bad"},
        {"User/Interface.xml", cut(kXmlHead + "<CONFIG><ColorScheme V=\"White\"/><AutoLogin V=\"1\"/></CONFIG>\n"),
         "User/Interface.xml.bad"},
        {"User/HotKey.xml", "\x89PNG not a hot key file", "User/HotKey.xml.bad"},
        {"User/MinConfig.xml", cut(kXmlHead + "<CONFIG><PriceFillMode V=\"0\"/></CONFIG>\n"), "User/MinConfig.xml.bad"},
        {"User/NetSetting.xml", cut(kXmlHead + "<NETSETTING_V1><PROXY Type=\"2\" Addr=\"127.0.0.1:1080\"/></NETSETTING_V1>\n"),
         "User/NetSetting.xml.bad"},
        // An earlier copy is there: this one goes beside it.
        {"User/Trade.xml", cut(kXmlHead + "<Setting><Trade F=\"/opt/trade/run\"/></Setting>\n"), "User/Trade.xml.bad2"},
        {"User/UserDrawV2.xml", cut(kXmlHead + "<DRAW_V2 V=\"1.0\"><SYM Mkt=\"1\" C=\"600000\"/></DRAW_V2>\n"),
         "User/UserDrawV2.xml.bad"},
        {"TAF/TAParam.taf", std::string("\x03\x00\xff\xff\xff\x7f", 6), "TAF/TAParam.taf.bad"},
        {"TAF/UserTA.taf", std::string("\x05\x00\x00\x12\x34\x00garbage", 12), "TAF/UserTA.taf.bad"},
        {"Sys/user.bin", "not base64 at all!", "Sys/user.bin.bad"},
        {"Sys/Interface.xml", cut(kXmlHead + "<CONFIG><ColorScheme V=\"White\"/></CONFIG>\n"), "Sys/Interface.xml.bad"},
    };
    const std::string root = tree.path();
    for (const Case& c : cases) write_tree_file(root + "/" + c.file, c.damaged);
    write_tree_file(root + "/User/Trade.xml.bad", "an earlier copy");
    // The user's own page, whose entry in the damaged catalogue is lost.
    const std::string page_name = qen::text::wide_to_gbk(L"我的版面");
    const std::string layout = kXmlHead +
                               "<PAGE><SPLITTER Rows=\"1\" Cols=\"1\"><GRID Row=\"0\" Col=\"0\" ViewType=\"1\"><VIEW/>"
                               "</GRID></SPLITTER></PAGE>\n";
    write_tree_file(root + "/User/Pages/" + qen::text::wide_to_utf8(L"我的版面") + ".xml", layout);

    velmor::SetLoginRunner([](bool) { return velmor::LoginOutcome{1003, LoginOnline}; });
    app = std::make_unique<CVelmorApp>();
    ASSERT_TRUE(app->InitInstance());
    auto* main = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(main, nullptr);

    std::vector<std::wstring> notices;
    for (const auto& box : boxes)
        if (box.text.find(L"已另存") != std::wstring::npos) notices.push_back(box.text);
    ASSERT_EQ(notices.size(), 1u) << "one message after the login names them all";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(::read_file(root + "/" + c.kept), c.damaged) << "kept whole";
        EXPECT_NE(notices[0].find(qen::text::utf8_to_wide(root + "/" + c.file)), std::wstring::npos);
        EXPECT_NE(notices[0].find(qen::text::utf8_to_wide(root + "/" + c.kept)), std::wstring::npos);
    }
    EXPECT_EQ(::read_file(root + "/User/Trade.xml.bad"), "an earlier copy");

    // The defaults of each damaged file alone.
    CConfig& config = single<CConfig>();
    std::string program;
    config.GetTradeConfig().GetProgram(program);
    EXPECT_EQ(program, "");
    EXPECT_EQ(config.GetNetConfig().GetProxyType(), 0);
    EXPECT_EQ(config.GetUserInfo().GetUserName(), "");
    EXPECT_NE(config.GetInterfaceConfig().ColorScheme, "White");
    EXPECT_EQ(::read_file(root + "/Sys/Interface.xml").find("White"), std::string::npos)
        << "the shipped copy is in place again";

    // The page is back, and in the catalogue that the next start reads.
    EXPECT_NE(main->GetPageFrame()->FindPageByName(page_name), nullptr);
    EXPECT_NE(::read_file(root + "/User/Pages/pages.xml").find(qen::text::wide_to_utf8(L"我的版面")), std::string::npos);

    // Told once: what a later moment finds to tell is only what was set aside since.
    velmor::TellSetAsideFiles();
    notices.clear();
    for (const auto& box : boxes)
        if (box.text.find(L"已另存") != std::wstring::npos) notices.push_back(box.text);
    EXPECT_EQ(notices.size(), 1u);
    shut_down();
}

}  // namespace
