// The web views' test world: the information views' world (markets, frames, the symbol list) with the seven
// web addresses in Net.xml and the browser library bound from a folder.
#pragma once

#include "app/config/color_scheme.h"
#include "app/lists/chrome_browser.h"
#include "app/lists/web/web_views.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "tests/app/lists/info/info_world.h"

#include <boost/serialization/singleton.hpp>

namespace web_test {

using info_test::single;

class WebWorld : public info_test::InfoWorld {
protected:
    // `base`: the address the seven pages live under; `library_folder`: where the browser library is.
    void SetUpWeb(const std::string& base, const std::string& library_folder)
    {
        std::string net = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NET_V1>";
        for (const char* page : {"F10", "FUNFLOW", "CLOUDWEB", "INVESTMENTVIEW", "LIVE", "LIVESCHOOL", "MARKETFLASH"})
            net += std::string("<") + page + " URL=\"" + base + "/" + page + "\"/>";
        WriteFile("Sys/Net.xml", net + "</NET_V1>\n");
        ASSERT_TRUE(single<CConfig>().GetNetConfig().Load());
        // The library stays bound for the whole run, as in the program.
        single<ChromeBrowser>().Load(std::wstring(library_folder.begin(), library_folder.end()));
        ASSERT_TRUE(single<ChromeBrowser>().IsLoaded());
        RegisterWebViews();
    }

    void TearDown() override
    {
        single<CConfig>().GetInterfaceConfig().UseChrome = true;
        single<ColorScheme>().SetScheme("Black");
        InfoWorld::TearDown();
    }

    // The screen's symbol list: the main board of market 1, `current` the screen's symbol.
    void ShowBoard(const symbol_info& current)
    {
        SectionCmdIds().Add(0x0102);
        boardPage = GetSectionCmdId(0x0102);
        single<CSymbolManager>().SetCurrentPage(boardPage, 0);
        single<CSymbolManager>().SetCurrentSymbol(current, 0);
    }

    void ForgetBoard()
    {
        if (boardPage < 0) return;
        single<CSymbolManager>().ResetSymbolList(boardPage);
        SectionCmdIds().Reset(kFirstSectionCmdId);
        boardPage = -1;
    }

    int boardPage = -1;
};

}  // namespace web_test
