// The shipped pages of the information views: 个股资料 (4416) holds the web company information, 文本资料 (4435)
// the text one, and each view's quick bar opens the other page; on 分时走势 and 技术分析 the quote tabs show their
// six tabs under the information panel.
#include "app/lists/info/f10_quick_commands.h"
#include "app/lists/info/f10_view.h"
#include "app/lists/info/symbol_quote_view.h"
#include "app/lists/web/web_f10_view.h"
#include "base/common/xstr.h"
#include "tests/app/lists/browser/recording/recorded.h"
#include "tests/app/lists/web/web_world.h"

#include <fstream>
#include <sstream>

namespace web_test {
namespace {

using qen::winui::testing::Pump;

std::string Shipped(const std::string& relative)
{
    std::ifstream in(std::string(SOURCE_FOLDER) + "/app/install/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ShippedCompanyPages : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        SetUpWeb("http://127.0.0.1:9", RECORDING_LIBRARY_FOLDER);
        std::string lines;
        std::istringstream catalogue(Shipped("Pages/pages.xml"));
        for (std::string line; std::getline(catalogue, line);)
            for (const char* command : {"4402", "4403", "4416", "4435"})
                if (line.find(std::string("Cmd=\"") + command + "\"") != std::string::npos) lines += line + "\n";
        WriteSystemPages(lines);
        for (const char* page : {"Pages/f10.xml", "Pages/f10text.xml", "Pages/min.xml", "Pages/kline.xml"})
            WriteFile(page, Shipped(page));
        frame = MakeFrame(CSize(800, 500));
        pages = MakePages(frame);
    }

    // The first view of the class on the page shown.
    template <class View>
    View* Shown(int command)
    {
        if (!pages->ShowPageByCmd(command)) return nullptr;
        Pump();
        std::list<CWnd*> views;
        pages->GetViews(views);
        for (CWnd* view : views)
            if (auto* wanted = dynamic_cast<View*>(view)) return wanted;
        return nullptr;
    }

    // The page command the view posted last.
    std::string Posted() const
    {
        for (auto it = frame->delivered.rbegin(); it != frame->delivered.rend(); ++it)
            if (it->code == 1) return it->first;
        return "";
    }

    page_test::TestFrame* frame = nullptr;
    CPageFrame* pages = nullptr;
};

TEST_F(ShippedCompanyPages, TheWebAndTheTextPageOpenEachOther)
{
    auto* web = Shown<CWebF10View>(4416);
    ASSERT_NE(web, nullptr) << "个股资料 holds the web company information";
    web->OnQuickBarCommand(f10_commands::kOtherMode);
    Pump();
    EXPECT_EQ(Posted(), "4435");

    auto* text = Shown<CF10View>(4435);
    ASSERT_NE(text, nullptr) << "文本资料 holds the text company information";
    text->OnQuickBarCommand(f10_commands::kOtherMode);
    Pump();
    EXPECT_EQ(Posted(), "4416");
}

TEST_F(ShippedCompanyPages, TheChartPagesShowThePanelAndTheSixQuoteTabs)
{
    for (const int command : {4402, 4403}) {
        SCOPED_TRACE(command);
        auto* tabs = Shown<CSymbolQuoteView>(command);
        ASSERT_NE(tabs, nullptr);
        std::vector<int> ids;
        for (const SymbolQuoteTab& tab : tabs->GetTabs()) ids.push_back(tab.id);
        EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 7, 6}));
        ASSERT_NE(tabs->GetInfoPanel(), nullptr);
        EXPECT_TRUE(tabs->GetInfoPanel()->IsWindowVisible());
    }
}

}  // namespace
}  // namespace web_test
