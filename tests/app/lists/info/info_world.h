// The information views' test world: the page tests' installation and frames, the fixture's
// three markets loaded by the client's quote module, a small item catalogue, panel layouts built
// in code, and stand-ins for the tick and price-table views the quote tabs show below the panel.
#pragma once

#include "app/config/config.h"
#include "app/lists/info/info_views.h"
#include "base/common/xstr.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_basemodule.h"
#include "tests/app/pages/page_world.h"
#include "tools/quote-fixture/quote_fixture.h"

#include <string>
#include <vector>

namespace info_test {

using page_test::single;

inline std::string gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

// A lower view of the quote tabs that records what reaches it.
class LowerView : public CBaseView {
public:
    std::vector<int> codes;  // in-process messages handled
    int activations = 0;
    void Activate() override
    {
        ++activations;
        CBaseView::Activate();
    }
    void OnMessage(XMessage* msg) override
    {
        codes.push_back(msg->GetCode());
        CBaseView::OnMessage(msg);
    }
};

class TickStandIn : public LowerView {
    DECLARE_DYNCREATE(TickStandIn)

public:
    uint16_t GetViewType() override { return 10; }
};

class PriceStandIn : public LowerView {
    DECLARE_DYNCREATE(PriceStandIn)

public:
    uint16_t GetViewType() override { return 12; }
};

// A panel layout: the code and name row, then one row per item with its caption.
inline std::string PanelLayout(const std::vector<std::pair<const char*, int>>& rows, int height = 20)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QUOTEINFO_V1 Height=\"" + std::to_string(height) +
                      "\"><ROW><CELL Ty=\"1\" I=\"2\" W=\"60\"/><CELL Ty=\"1\" I=\"3\" ShowMark=\"1\"/></ROW>";
    for (const auto& [caption, item] : rows)
        xml += std::string("<ROW><CELL Ty=\"1\" Txt=\"") + caption + "\" W=\"60\"/><CELL Ty=\"1\" I=\"" + std::to_string(item) +
               "\" Agn=\"2\"/></ROW>";
    return xml + "</QUOTEINFO_V1>\n";
}

class InfoWorld : public page_test::PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        installation = quote_fixture::three_markets();
        quote_fixture::write_installation(tree.path(), installation);
        ASSERT_TRUE(QuoApi::Initialize(tree.path()));
        for (const auto& m : installation.markets) ASSERT_TRUE(QuoApi::AddMarket(m.id));
        WriteFile("Sys/ItemNo.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ITEMNO_V1>"
                                    "<ITEM I=\"103\" N=\"现价\" D=\"7\" C=\"101\" EV0=\"1\"/>"
                                    "<ITEM I=\"106\" N=\"昨收\" D=\"7\" C=\"1\" EV0=\"1\"/>"
                                    "<ITEM I=\"211\" N=\"总量\" D=\"0\" Div=\"1\" C=\"5\" EV0=\"1\"/>"
                                    "<ITEM I=\"214\" N=\"金额\" D=\"2\" MU=\"1\" C=\"1\" EV0=\"1\"/>"
                                    "<ITEM I=\"251\" N=\"量比\" D=\"2\" C=\"103\"/>"
                                    "<ITEM I=\"265\" N=\"每股收益\" D=\"3\" C=\"1\"/>"
                                    "<ITEM I=\"104\" N=\"今开\" D=\"7\" C=\"101\" EV0=\"1\"/>"
                                    "<ITEM I=\"107\" N=\"最高\" D=\"7\" C=\"101\" EV0=\"1\"/>"
                                    "<ITEM I=\"108\" N=\"最低\" D=\"7\" C=\"101\" EV0=\"1\"/>"
                                    "</ITEMNO_V1>\n");
        ASSERT_TRUE(single<CConfig>().GetItemNoConfig().Load());
        RegisterInfoViews();
    }

    void TearDown() override
    {
        PageWorld::TearDown();
        QuoApi::Uninitialize();
        dmc_BM::get_mutable_instance().clear();
    }

    // The same layout for the plain and the extended panel of a table kind ("", "_I", "_CHF").
    void WriteLayouts(const std::string& kind, const std::string& xml)
    {
        WriteFile("Sys/QuoteInfo" + kind + ".xml", xml);
        WriteFile("Sys/QuoteInfoEx" + kind + ".xml", xml);
        CConfig& config = single<CConfig>();
        config.LoadQuoteInfo(), config.LoadQuoteInfoIndex(), config.LoadQuoteInfoFutures();
        config.LoadQuoteInfoEx(), config.LoadQuoteInfoExIndex(), config.LoadQuoteInfoExFutures();
    }

    // The first symbol of the market's section.
    static symbol_info FirstOf(uint8_t market, uint16_t section)
    {
        std::vector<symbol_info> symbols;
        QuoApi::GetSectionSymbolInfoVector(symbols, section, 15);
        EXPECT_FALSE(symbols.empty()) << "no symbol in section " << section;
        return symbols.empty() ? symbol_info{market, ""} : symbols.front();
    }

    quote_fixture::installation installation;
};

}  // namespace info_test
