// The information views against what they are built on: splitting a 1 MB code-page-936 company
// page into lines and sections against converting it with iconv and counting its line feeds;
// a panel's fill of 60 cells from one snapshot record against formatting the 60 values with
// CXFormat alone.
#include "bench/support/scratch_installation.h"
#include "app/config/config.h"
#include "app/lists/info/f10_text.h"
#include "app/lists/info/quote_info_view.h"
#include "app/pages/format/xformat.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "dmc/QuoApi.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/winui/frame.h"
#include "platform/winui/testing.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/record_builder.h"

#include <benchmark/benchmark.h>
#include <boost/serialization/singleton.hpp>
#include <iconv.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Hands out the process-wide instance of T, so a catalogue or layout loaded into CConfig through
// it stays loaded after the fixture that loaded it is gone.
template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// About 1 MB of page: sections of Chinese and ASCII lines, some blank.
std::string MegabytePage()
{
    // Both texts are converted once, before the loop, so the size tested below counts GBK bytes,
    // two to each Chinese character.
    const std::string title = XStr::UTF82GBK("☆财务分析☆"), line = XStr::UTF82GBK("    营业收入: 123456 万元, 同比增长 12.5%");
    std::string page;
    // The size is tested before each append, so the page ends at or just past 1,048,576 bytes,
    // with its last line whole. Rounds 0, 40, 80 and so on give a title, and rounds 0, 7, 14 and
    // so on add an empty line, so the first title is followed by a blank.
    for (int i = 0; page.size() < (1u << 20); ++i) {
        page += (i % 40 == 0 ? title : line) + "\n";
        if (i % 7 == 0) page += "\n";
    }
    return page;
}

void BM_SplitPage(benchmark::State& state)
{
    const std::string page = MegabytePage();
    for (auto _ : state) {
        F10Text text;
        // The view is measured from a C string and so would end at a zero byte; the page has none
        // and is taken whole. That measuring and the conversion to wide text are both timed, as
        // the floor below times its own conversion. A new F10Text each round keeps lines from
        // piling up.
        text.Split(qen::text::gbk_to_wide(std::string_view(page.c_str())));
        benchmark::DoNotOptimize(text.lines.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_SplitPage)->Unit(benchmark::kMillisecond);

void BM_IconvAndLineFeeds(benchmark::State& state)
{
    const std::string page = MegabytePage();
    for (auto _ : state) {
        // Opening and closing the descriptor belongs to the timed work, once per page.
        iconv_t cd = iconv_open("WCHAR_T", "GBK");
        // One wide character per input byte is room enough, since a GBK character takes one or two
        // bytes and yields one wide character.
        std::wstring out(page.size(), L'\0');
        char* in = const_cast<char*>(page.data());
        size_t in_left = page.size();
        char* to = reinterpret_cast<char*>(out.data());
        // iconv counts in bytes on both sides and lowers the two counters as it goes, so the room
        // is given in bytes and what remains must be divided back into characters.
        size_t out_left = out.size() * sizeof(wchar_t);
        iconv(cd, &in, &in_left, &to, &out_left);
        iconv_close(cd);
        // Cuts off the part iconv left unwritten, so the count below scans text only. A page of
        // 1,000 bytes holding 500 two-byte characters leaves 500 places unused and shrinks to 500.
        out.resize(out.size() - out_left / sizeof(wchar_t));
        benchmark::DoNotOptimize(std::count(out.begin(), out.end(), L'\n'));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_IconvAndLineFeeds)->Unit(benchmark::kMillisecond);

// Sixty floating snapshot items.
const std::vector<uint16_t>& PanelItems()
{
    // Built on the first call and shared from then on. Both ends of a range are included, so {103,
    // 108} gives six items; the ranges add up to 60, the number both panel benchmarks report as
    // items per round. Changing a range means changing that number too.
    static const std::vector<uint16_t> items = [] {
        std::vector<uint16_t> all;
        for (const auto& [first, last] : std::vector<std::pair<int, int>>{{103, 108}, {131, 140}, {191, 192}, {195, 196},
                                                                          {200, 204}, {211, 211}, {213, 214}, {221, 221},
                                                                          {224, 229}, {238, 241}, {250, 257}, {259, 259},
                                                                          {265, 265}, {276, 276}, {289, 289}, {319, 321},
                                                                          {340, 341}, {348, 350}, {1106, 1106}})
            for (int item = first; item <= last; ++item) all.push_back(static_cast<uint16_t>(item));
        return all;
    }();
    return items;
}

// A panel of 60 value cells in a window over the fixture's markets, and one snapshot record.
struct PanelBench {
    // The order matters: the installation is written before QuoApi starts on it, the two XML files
    // before CConfig loads them, and the frame is created before the panel that is its child.
    PanelBench()
    {
        qen::winui::testing::EnsureApplication();
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        const auto installation = quote_fixture::three_markets();
        quote_fixture::write_installation(tree.path(), installation);
        QuoApi::Initialize(tree.path());
        for (const auto& m : installation.markets) QuoApi::AddMarket(m.id);
        std::string catalogue = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ITEMNO_V1>";
        std::string layout = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QUOTEINFO_V1>";
        for (const uint16_t item : PanelItems()) {
            const std::string n = std::to_string(item);
            // Item 103 becomes a catalogue entry named v103 and a row of two cells: a label with
            // the text v103 and a value cell bound to item 103.
            catalogue += "<ITEM I=\"" + n + "\" N=\"v" + n + "\" D=\"7\" C=\"101\" MU=\"1\" EV0=\"1\"/>";
            layout += "<ROW><CELL Ty=\"1\" Txt=\"v" + n + "\" W=\"60\"/><CELL Ty=\"1\" I=\"" + n + "\"/></ROW>";
        }
        Write("Sys/ItemNo.xml", catalogue + "</ITEMNO_V1>\n");
        Write("Sys/QuoteInfo.xml", layout + "</QUOTEINFO_V1>\n");
        single<CConfig>().GetItemNoConfig().Load();
        single<CConfig>().LoadQuoteInfo();

        // A frame deletes itself with its window.
        frame = new CFrameWnd;
        frame->Create(nullptr, L"bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 1400));
        panel = new CQuoteInfoView;
        panel->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 1300), frame, 0xE900);
        panel->ChangeSymbol({1, "000002"});

        dm_rec_info fields;
        for (const uint16_t item : PanelItems()) fields.append(item);
        record = quote_server::blank_records(fields, 1);
        // Values rise by one per item, from 12345.678 to 12404.678, so no two cells hold the same
        // number.
        for (size_t i = 0; i < PanelItems().size(); ++i) quote_server::put_number(record, 0, PanelItems()[i], 12345.678 + i);
    }
    // Destroying the frame takes the child panel with it, so neither pointer may be used or
    // deleted afterwards. The body runs before the member tree is destroyed, so QuoApi is shut
    // down first.
    ~PanelBench()
    {
        frame->DestroyWindow();
        QuoApi::Uninitialize();
        bench_support::use_scratch_installation();
    }
    void Write(const std::string& relative, const std::string& text) const
    {
        std::filesystem::create_directories(std::filesystem::path(tree / relative).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the text is
        // flushed before a later Load reads it.
        std::ofstream(tree / relative) << text;
    }

    temp_folder tree;
    CFrameWnd* frame = nullptr;
    CQuoteInfoView* panel = nullptr;
    qen::rs::recordset record;
};

void BM_PanelFill(benchmark::State& state)
{
    // Built outside the loop and so not timed; each round fills the panel from the same record.
    PanelBench bench;
    for (auto _ : state) bench.panel->Fill(bench.record);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 60);
}
BENCHMARK(BM_PanelFill)->Unit(benchmark::kMicrosecond);

void BM_FormatSixtyValues(benchmark::State& state)
{
    // Only the record is used here, which gives the formatter the same 60 values the panel is
    // filled with.
    PanelBench bench;
    for (auto _ : state) {
        for (int i = 0; i < bench.record.get_fieldcount(); ++i) {
            double value = 0;
            bench.record.get_field(0, i).get(value);
            // A new formatter for each value, so its construction and settings are part of the
            // cost measured per value.
            CXFormat format;
            format.SetDecimals(2);
            format.SetUnitSuffix(true);
            format.SetDouble(value);
            benchmark::DoNotOptimize(format.Format(CString()));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 60);
}
BENCHMARK(BM_FormatSixtyValues)->Unit(benchmark::kMicrosecond);

}  // namespace
