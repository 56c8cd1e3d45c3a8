// The program's start-up after a login against the loopback server: the shipped system formulas
// are installed and loaded (the log says how many), and typing "MACD" into the keyboard wizard
// finds the system formulas with their descriptions. The main window is saved as a picture
// (into $QEN_SCREENSHOT_DIR when set).
#include "app/formulas/store/formula_store.h"
#include "app/shell/hot_key.h"
#include "app/shell/hot_key_items.h"
#include "base/common/text_codec.h"
#include "tests/app/shell/frame/frame_world.h"
#include "tests/app/shell/frame/loopback_login.h"

#include <cstdlib>
#include <filesystem>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

std::string gbk(const char* utf8) { return qen::text::wide_to_gbk(qen::text::utf8_to_wide(utf8)); }

class StartUpFormulas : public frame_world {
protected:
    void TearDown() override
    {
        shut_down();
        login.stop();
        frame_world::TearDown();
    }

    loopback_login login;
};

TEST_F(StartUpFormulas, SystemFormulasAreLoadedAndTheWizardFindsThem)
{
    // A stale copy of the system file is replaced by the program's own.
    write_tree_file(tree / "TAF/SysTA.taf", "stale");
    std::string failure;
    ASSERT_TRUE(velmor::PrepareInstallation(tree.path(), failure)) << failure;
    EXPECT_NE(read_file(tree / "TAF/SysTA.taf"), "stale");

    ASSERT_NO_FATAL_FAILURE(login.start("tester"));
    velmor::SetLoginRunner([](bool) { return velmor::LoginOutcome{IDOK, LoginOnline}; });
    app = std::make_unique<CVelmorApp>();
    ASSERT_TRUE(app->InitInstance());
    auto* main = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(main, nullptr);
    Pump(500);

    const std::string log = read_file(tree / "Log/velmor.log");
    EXPECT_NE(log.find("formulas loaded: 35"), std::string::npos) << log;

    std::vector<std::shared_ptr<CHotKeyData>> found;
    single<CHotKey>().Search("MACD", found, 100);
    std::vector<std::pair<std::string, std::string>> formulas;
    for (const auto& item : found)
        if (auto* f = dynamic_cast<CHotKeyFormula*>(item.get())) formulas.emplace_back(f->name, f->description);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"MACD", gbk("平滑异同平均线")}, {gbk("MACD买卖"), gbk("DIF上穿DEA买入, 下穿卖出")}};
    for (const auto& e : expected)
        EXPECT_NE(std::find(formulas.begin(), formulas.end(), e), formulas.end()) << e.first;

    const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
    EXPECT_TRUE(SaveScreenshot(main, dir ? std::string(dir) + "/51-main-window.png" : tree / "main-window.png"));
}

}  // namespace
