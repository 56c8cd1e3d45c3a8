/*
 * Builds a quote module and formula store that need no network, and keeps them until told to let
 * go. The first Market() call creates the Holder, which fixes the clock, writes an installation
 * into a temporary folder, starts the module on it, imports computed day bars and adds the
 * formulas. Callers share that one BenchMarket and must check its ready flag. CloseMarket() ends
 * it, and references taken from Market() die with it.
 */
#include "bench/app/formulas/bench_market.h"

#include "app/formulas/store/formula_store.h"
#include "base/clock.h"
#include "base/common/xpath.h"
#include "base/evtbase.h"
#include "data/xtadata.h"
#include "dmc/DmcApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_net.h"
#include "platform/codec/dm_rec_info.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/market_data_generator.h"

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace formula_bench {

namespace {

constexpr uint32_t kTradeDate = 20240315;

// The bars lie on consecutive calendar days, weekends included, and the last one falls on the day
// before the trade date.
qen::rs::recordset DayBars(int symbol_index, int count = kBars)
{
    dm_rec_info info;
    for (const uint16_t item : {102, 104, 107, 108, 105, 211, 214}) info.append(item);
    qen::rs::recordset rs(info.fieldinfo_count(), info.get_fieldinfo(), count);
    rs.set_reccount(count);
    int32_t day = 0;
    qen::xdate::Jul_fromDate(day, qen::xdate(kTradeDate));
    day -= count;
    // Steps run from -1% to +1%: symbol 0 starts at 5 and its bar 0 multiplies by 0.99, giving
    // 4.95. As 7919 and 201 share no factor, 201 bars in a row use each step once and end within
    // 0.4% of where they began. The products are int, so at 1,000 bars an index above about 20,400
    // would overflow.
    double price = 5 + symbol_index % 50;
    for (int i = 0; i < count; ++i) {
        qen::xdate date;
        qen::xdate::Jul_toDate(day + i, date);
        // A walk that differs between symbols and bars.
        price *= 1 + (((i * 7919 + symbol_index * 104729) % 201) - 100) / 10000.0;
        const double values[] = {price, price * 1.02, price * 0.98, price * 1.005, 1e5 + i, 1e6 + i};
        rs.get_field(static_cast<uint32_t>(i), 0).set(date);
        for (int f = 1; f < 7; ++f) rs.get_field(static_cast<uint32_t>(i), f).set(values[f - 1]);
    }
    return rs;
}

std::shared_ptr<TAF_StudyInfo> Formula(const char* name, const char* source, std::vector<TAF_StudyParam> params)
{
    auto s = std::make_shared<TAF_StudyInfo>();
    s->name = name;
    s->source = source;
    s->params = std::move(params);
    s->flags = kStudySystem;
    return s;
}

struct Holder {
    Holder()
    {
        clock.set_local(2024, 3, 15, 10, 0, 0);
        XPath::SetProgramFileSource([this] { return tree.path() + "/velmor"; });
        DmcApi::SetLogPath(logs.path() + "/");
        quote_server::data_options data;
        data.stock_symbols = kSymbols;
        quote_fixture::write_installation(tree.path(), quote_server::server_installation(data));
        market.folder = tree.path();
        market.ready = QuoApi::Initialize(tree.path()) && QuoApi::AddMarket(1);
        std::vector<symbol_info> all;
        QuoApi::GetMarketSymbolInfoVector(all, 1, 15);
        for (const symbol_info& s : all) {
            if (static_cast<int>(market.symbols.size()) == kSymbols) break;
            // The index is the number of stocks accepted so far, so a refused stock is skipped
            // without using up a walk.
            if (QuoApi::ImportHistory(s, DayBars(static_cast<int>(market.symbols.size())), 101) < 100)
                market.symbols.push_back(s);
        }
        market.ready = market.ready && static_cast<int>(market.symbols.size()) == kSymbols;
        auto& store = boost::serialization::singleton<TAF_Manager>::get_mutable_instance();
        store.SetFolder(tree.path());
        store.AddStudy(Formula("MA", "MA1:MA(C,M1);MA2:MA(C,M2);MA3:MA(C,M3);MA4:MA(C,M4);",
                               {{"M1", 1, 500, 5}, {"M2", 1, 500, 10}, {"M3", 1, 500, 20}, {"M4", 1, 500, 60}}));
        store.AddStudy(Formula("MACD", "DIF:EMA(C,S)-EMA(C,L);DEA:EMA(DIF,M);MACD:(DIF-DEA)*2,COLORSTICK;",
                               {{"S", 2, 200, 12}, {"L", 2, 200, 26}, {"M", 2, 200, 9}}));
        store.AddStudy(Formula("KDJ", "RSV:=(C-LLV(L,N))/(HHV(H,N)-LLV(L,N))*100;K:SMA(RSV,M1,1);D:SMA(K,M2,1);J:3*K-2*D;",
                               {{"N", 1, 100, 9}, {"M1", 2, 40, 3}, {"M2", 2, 40, 3}}));
        DrainEvents();
    }
    ~Holder() { QuoApi::Uninitialize(); }

    // Order matters: installed needs clock, and members go only after the destructor's body, so
    // the module stops while its folders and clock still exist.
    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    temp_folder logs, tree;
    BenchMarket market;
};

}  // namespace

bool GiveDayBars(const symbol_info& symbol, int index, int count)
{
    return QuoApi::ImportHistory(symbol, DayBars(index, count), 101) < 100;
}

// Made on first use and closed by CloseMarket, never by an exit handler: the quote module's
// statics (its locks among them) may be gone by then, as they were made after the market.
Holder*& HolderSlot()
{
    static Holder* holder = nullptr;
    return holder;
}

BenchMarket& Market()
{
    // The slot is still null while Holder is being constructed, so calling Market() from there
    // would recurse.
    Holder*& holder = HolderSlot();
    if (!holder) holder = new Holder;
    return holder->market;
}

void CloseMarket()
{
    delete HolderSlot();
    // Emptied so that a second close does nothing and a later Market() builds anew.
    HolderSlot() = nullptr;
}

void DrainEvents()
{
    std::vector<std::shared_ptr<qen::evt::evtbase>> batch;
    while (DmcApi::PopEvent(batch, 4096)) {
    }
}

double ResidentMiB()
{
    // The second number of statm counts resident pages: 25,600 pages of 4,096 bytes give 100 MiB.
    // A failed open or read gives 0.
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace formula_bench
