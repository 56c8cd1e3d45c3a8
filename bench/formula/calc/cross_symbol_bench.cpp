// A formula reading another symbol in another period (CLOSE#WEEK$SZ_...) and importing another
// period, over the client's quote module with the bars in its local store: milliseconds per
// calculation and the data objects it reads.
#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>
#include <filesystem>

#include "data/xtadata.h"
#include "dmc/QuoApi.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
#include "formula/compiler/compiler.h"
#include "platform/codec/dm_rec_info.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/record_builder.h"

namespace {

// Hands the compiler the source of the formula that the benchmark's IMPORT names; it is passed to
// the compile step only, not to the calculation.
class Finder : public TAF_FormulaFinder {
 public:
  // The source and the empty parameter list are filled in for whatever name is asked; only the
  // return value tells a caller that the name was found.
  bool FindFormula(const std::string& name, std::string& source, std::vector<std::string>& params) override {
    source = "A:(C-O)/O*100;B:(H+L)/2;";
    params.clear();
    return name == "INNER";
  }
};

// Bars of one period stored into the client's history: every weekday (or every Friday) from 2020 on.
void Store(const symbol_info& symbol, uint16_t period, int count) {
  dm_rec_info fields;
  fields.append({102, 104, 107, 108, 105, 211, 214});
  qen::rs::recordset rs = quote_server::blank_records(fields, static_cast<uint32_t>(count));
  int32_t day = 0;
  qen::xdate::Jul_fromDate(day, qen::xdate(20200106u));  // a Monday
  // The day number d moves on at each pass, but i only when a bar is stored, so count is a number
  // of bars, not of calendar days. For period 102 the first bar falls on Friday 10 January 2020.
  for (int i = 0, d = day; i < count; ++d) {
    const int weekday = qen::xdate::Jul_getWeekDay(d);
    if (weekday == 0 || weekday == 6 || (period == 102 && weekday != 5)) continue;
    qen::xdate date;
    qen::xdate::Jul_toDate(d, date);
    // Closes repeat every 37 bars, from 10.0 up to 13.6; the offsets below keep open and close
    // between low and high.
    const double c = 10 + (i % 37) * 0.1;
    quote_server::put_date(rs, i, 102, date);
    quote_server::put_bar(rs, i, {c - 0.1, c + 0.2, c - 0.2, c, 1e5, 1e6});
    ++i;
  }
  QuoApi::ImportHistory(symbol, rs, period);
}

void BM_CalcCrossSymbolWeekAndImport(benchmark::State& state) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "qen_calc_cross_bench";
  // The library may call this function several times per argument, so each call starts from an
  // empty folder, without bars left by an earlier run.
  std::filesystem::remove_all(root);
  quote_fixture::write_installation(root.string(), quote_fixture::three_markets());
  QuoApi::Initialize(root.string());
  QuoApi::AddMarket(1);
  const symbol_info own{1, "000001"}, other{1, "000002"};
  const int days = static_cast<int>(state.range(0));
  Store(own, 101, days);
  // Five weekdays make one Friday bar, so both periods cover the same span: 250 day bars go with
  // 50 week bars.
  Store(own, 102, days / 5);
  Store(other, 101, days);
  Store(other, 102, days / 5);

  auto data = boost::make_shared<XTAData>();
  data->m_symbol = own;
  data->ReadSymbolInfo();
  // The start date lies before the first stored bar, 6 January 2020.
  data->ReadHistoryDataByDate(qen::xdate(20200101u), 0);
  TAF_Context context;
  context.m_nLocalOnly = 1;
  context.m_pSymbolData = data;
  Finder finder;
  TAF_CompileResult result;
  TAF_CompileError error;
  TAF_Compiler compiler;
  compiler.CompileStudyFormula("BENCH", "W:CLOSE#WEEK$SZ_000002; IMPORT INNER #WEEK AS M; X:M.A+W;", {}, result,
                               error, &finder);
  TAF_Calculator calc;
  TAF_StudyData out;
  for (auto _ : state) benchmark::DoNotOptimize(calc.CalcStudyFormula(&context, {}, &result, &out));
  state.counters["bars"] = data->GetSize();
  state.counters["week bars read"] = context.m_vOtherData.empty() ? 0 : context.m_vOtherData[0]->GetSize();
  state.counters["objects read/calc"] = static_cast<double>(context.m_vOtherData.size()) + 1;  // + the import's
  // The quote module is shut down before the folder it was initialized on is deleted.
  QuoApi::Uninitialize();
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_CalcCrossSymbolWeekAndImport)->Arg(250)->Arg(2500)->Unit(benchmark::kMillisecond);

}  // namespace
