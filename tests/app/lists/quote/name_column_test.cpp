// The 名称 column of every shipped column set holds every name the full loopback market serves,
// in the quote list's own font: a cell narrower than its text cuts the text's end, and at 80
// pixels "ST" and "*ST" names of four characters, six-character block names, futures such as
// 集运欧线2712 and the longer fund names lost their last characters.
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_selectors.h"
#include "app/config/config.h"
#include "base/common/xstr.h"
#include "tests/app/lists/quote/quote_list_view_world.h"
#include "tools/quote-server/market_data_generator.h"

#include <filesystem>

using namespace quote_list_test;

namespace {

constexpr unsigned short kNameItem = 3;
constexpr int kListFont = 20;   // the quote list's rows
constexpr int kCellInsets = 8;  // a cell's text stands 4 pixels in from either side

class ShippedNameColumn : public QuoteListViewWorld {};

TEST_F(ShippedNameColumn, HoldsTheWidestNameOfTheFullMarket)
{
    quote_server::data_options market;
    market.scale = quote_server::market_scale::full;
    market.market2_stocks = true;
    CClientDC dc(&view->GetSheet());
    XFontSelector selected(&dc, XGetFont(kListFont));
    int widest = 0;
    std::string widest_name;
    for (const auto& m : quote_server::server_installation(market).markets)
        for (const auto& symbol : m.symbols)
            if (const int w = dc.GetTextExtent(XStr::ASC2UNC(symbol.name)).cx; w > widest)
                widest = w, widest_name = XStr::GBK2UTF8(symbol.name);
    ASSERT_GT(widest, 0);

    for (const char* file : {"QuoteList.xml", "TAYunList.xml", "PhaseStatList.xml"})
        std::filesystem::copy_file(std::filesystem::path(QEN_SOURCE_DIR) / "app/install/Sys" / file, tree / (std::string("Sys/") + file),
                                   std::filesystem::copy_options::overwrite_existing);
    CQuoteListConfig& columns = single<CConfig>().GetQuoteListConfig();
    columns.Load();
    int checked = 0;
    for (const int type : {ColumnSetQuoteList, ColumnSetTAYun, ColumnSetPhaseStat})
        for (int list = 0; list < ColumnListCount; ++list)
            for (const QuoteColumn& column : columns.GetList(type, QuoteColumnListKind(list)))
                if (column.ItemNo == kNameItem) {
                    ++checked;
                    EXPECT_GE(column.Width, widest + kCellInsets)
                        << "file type " << type << ", list " << list << ": \"" << widest_name << "\" is " << widest
                        << " pixels wide";
                }
    EXPECT_GT(checked, 0) << "the shipped lists show names";
}

}  // namespace
