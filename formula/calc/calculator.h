#pragma once
// The formula calculator: a register machine that runs a compile result over every bar of one
// symbol at once. Each register holds one double per bar; every instruction calls one built-in
// routine (CalcProc_*) that reads up to five registers and writes one. The output-line registers
// and the side arrays are handed back in a TAF_StudyData. A calculator, its context and its
// output belong to one thread at a time.
//
// The built-ins are members declared family by family in formula/builtins/*_procs.inc and
// defined in formula/builtins/<family>*.cpp, each family keeping its table rows beside them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/block.h"
#include "base/lock.h"
#include "base/simplepool.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "chan/ch_api.h"
#include "formula/calc/calc_values.h"
#include "formula/calc/study_data.h"
#include "formula/compiler/compile_result.h"

class TAF_Context;
class TAF_Calculator;
class TAF_CalcPlan;
class TAF_ChanEngine;
class XTAData;
class XTAYunHistory;
struct TAF_ChanCall;
struct TAF_Recurrence;
struct TAF_PassStep;

// The calling convention of every built-in: the bar count (at least 1), the output register
// (zeroed before the call) and five argument registers (null for an unused argument). The
// result is ignored by the driver; a routine that cannot compute leaves its output as it is.
using TAF_CalcProc = bool (TAF_Calculator::*)(unsigned count, double* out, double* const in[5]);

// One row of the id-to-routine table; several ids may name one routine. A routine that fills
// every bar writes every element of its output whenever it returns true, and writes nothing but
// zeros when it returns false: the driver then need not zero the output before the call (it
// zeroes it after a false).
// A routine that computes from its arguments and the own bars alone writes its output and
// nothing else, and gives the same values whenever its arguments hold the same values.
// A routine that works bar by bar fills every bar, and its value at a bar comes from its
// arguments at that bar alone (no bar before or after, no bar number, no state): the driver may
// then run it over any stretch of the bars, handing it those stretches of its registers.
// A routine that spares tests (bit a: of argument a) skips those tests for invalid values while
// ArgumentsHoldValues() says that those arguments hold a value on every bar it is given, with
// the same results. One that keeps values gives results that hold values wherever all its
// arguments do (a comparison, a choice between them).
struct TAF_CalcProcRow {
  int32_t id = 0;
  TAF_CalcProc proc = nullptr;
  bool fills_every_bar = false;
  bool from_arguments_alone = false;
  bool bar_by_bar = false;
  uint8_t spares_tests = 0;
  bool keeps_values = false;
};
inline constexpr bool kFillsEveryBar = true;
inline constexpr bool kFromArgumentsAlone = true;
inline constexpr bool kBarByBar = true;

// The per-bar side arrays filled by the signal built-ins, in the order the output keeps them.
enum class TAF_SideArray : int {
  kKLineColor, kSelect, kBuySell, kKBuySell, kRegressA, kRegressB, kAlert, kSort,
};
inline constexpr int kSideArrayCount = 8;

class TAF_Calculator {
 public:
  TAF_Calculator();
  ~TAF_Calculator();
  TAF_Calculator(const TAF_Calculator&) = delete;
  TAF_Calculator& operator=(const TAF_Calculator&) = delete;

  // Runs `result` over the context's bars into `out`. False, with `out` cleared, for a null
  // argument, no bars, a parameter count that does not match, memory that cannot be had, or an
  // instruction without a routine.
  bool CalcStudyFormula(TAF_Context* context, const std::vector<double>& parameter_values,
                        TAF_CompileResult* result, TAF_StudyData* out);
  // Evaluates one IMPORT into its registers; false leaves them at 0.
  bool ExecImport(const TAF_ImportInfo& import);
  static void _ClearBuff(unsigned count, double* buffer);

  // ---- Cross-symbol references and alignment ----
  // Applies a suffix ("#WEEK", "$SH_600000", both in either order) to a symbol and period.
  // False, with nothing changed, for anything that is not a complete, known suffix.
  static bool ParseSuffix(const std::string& suffix, symbol_info& symbol, unsigned short& period);
  // Whether a formula running in period `own_period` may read bars of `referenced_period`.
  static bool EnableReference(unsigned short own_period, unsigned short referenced_period);
  // The data of cross-symbol entry `index` of the running formula; null when there is none.
  XTAData* GetCrossSymbolData(int index);
  // The same, starting from the own symbol's main index when the own symbol is not an index.
  XTAData* GetCrossIndexSymbolData(int index);
  XTAYunHistory* GetCrossIndexTAYunHistoryData(int index);
  // Field `field` (1 date ... 13 unchanged count) of foreign bars on the own bars' times.
  bool AlignSymbolData(XTAData* data, unsigned field, unsigned count, double* out);
  // Foreign values at `times` (n of them, of `period`) on the own bars' times.
  bool AlignValue(unsigned short period, const qen::xdatetime* times, const double* values, unsigned n,
                  double* out);
  // Field `field` (analysis item) of an analysis history on the own bars' times.
  bool AlignSymbolTAYunHistoryData(XTAYunHistory* history, unsigned field, unsigned count, double* out);
  // Values of one per history record on the own bars: by the own period's rule, a match moving
  // past its record (same period); by the history period's rule, several bars taking one record
  // (another period).
  bool AlignSymbolTAYunHistoryDataSameHistory(XTAYunHistory* history, const double* values, unsigned count,
                                              double* out);
  bool AlignSymbolTAYunHistoryDataDiffHistory(XTAYunHistory* history, const double* values, unsigned count,
                                              double* out);

  // ---- Shared helpers of the built-ins ----
  static constexpr double kInvalid = taf::kInvalid;
  static bool IsInvalid(double v) { return taf::IsInvalid(v); }
  static int64_t ClampToInt(double v, int64_t lo, int64_t hi) { return taf::ClampToInt(v, lo, hi); }
  static int32_t ClampToInt32(double v) { return taf::ClampToInt32(v); }
  // Whether `series` is a parameter or constant register that nothing in this calculation
  // writes: it then holds one value on every bar, which a routine need not read bar by bar.
  bool IsUnwrittenFixedRegister(const double* series) const;

  // The string of a string value; a negative, invalid or out-of-range index reads as "".
  const std::string& GetString(double index) const;
  // Appends a string and returns its index as a formula value.
  double AddString(std::string text);

  // A pooled array of `count` zeroed doubles, null when memory cannot be had; give it back
  // with ReturnScratch (or hold it in a TAF_ScratchArray).
  qen::block<double>* BorrowScratch(size_t count);
  void ReturnScratch(qen::block<double>* block);
  // Working storage of individual built-ins: slot 0 to 2 grown to at least `bytes` (contents
  // kept), null when memory cannot be had; freed with the calculator.
  void* GrowScratchStorage(int slot, size_t bytes);

  // ---- The running calculation ----
  TAF_Context* Context() const { return m_pContext; }
  XTAData* SymbolData() const { return m_pSymbolData; }
  TAF_CompileResult* Result() const { return m_pResult; }
  TAF_StudyData* Output() const { return m_pStudyData; }
  int BarCount() const { return m_nBarCount; }
  const std::vector<double>& ParameterValues() const { return m_vParams; }
  // Reset to 0 at the start of every calculation, for the built-ins' own use.
  int& Counter() { return m_nCounter; }
  // True while a routine runs whose arguments are known to hold values (none is DBL_MAX,
  // DBL_MIN or NaN) on every bar it is given.
  bool ArgumentsHoldValues() const { return m_bArgumentsHoldValues; }
  // Asked of a bar-by-bar routine where a step of a chain reads its results with tests it may
  // spare (elsewhere the answer would go unread); said by the routine that found its results to
  // hold values (below DBL_MAX, not DBL_MIN, not NaN) on every bar it was given, so that the
  // chain needs no look over them.
  bool ResultsHoldValuesAsked() const { return m_bResultsHoldValuesAsked; }
  void ResultsHoldValues() { m_bResultsHoldValues = true; }
  // The side array of the running calculation, bar count long and zero where nothing wrote.
  double* SideArray(TAF_SideArray which);
  // Said by a routine that leaves the first `bars` bars of its output at 0 because it has no
  // value there yet: when the output is an output line, a chart draws nothing on those bars.
  void LeaveLeadingBars(unsigned bars);

  // ---- Chan ----
  // Null when the library object could not be made: chan routines then leave zeros.
  ch::ch_api* ChanLibrary() const { return m_pChApi; }
  std::unique_ptr<TAF_ChanEngine>& ChanEngine() { return m_chanEngine; }
  // The own bars as the chan library takes them (filled at the start of every calculation).
  const ch::ch_data& ChanBars() const { return m_chData; }
  // The call record of a chan routine for this instruction.
  TAF_ChanCall MakeChanCall(unsigned count, double* out, double* const in[5]);

  // ---- The id-to-routine table: every family's rows, looked up by id ----
  static const std::vector<TAF_CalcProcRow> m_CalcProcTable;
  // The row of an id, or null.
  static const TAF_CalcProcRow* FindCalcProcRow(int32_t id);

  // ---- Built-in routines, family by family ----
#include "formula/builtins/operators_procs.inc"
#include "formula/builtins/quote_fields_procs.inc"
#include "formula/builtins/dates_procs.inc"
#include "formula/builtins/references_procs.inc"
#include "formula/builtins/window_stats_procs.inc"
#include "formula/builtins/moving_averages_procs.inc"
#include "formula/builtins/signals_procs.inc"
#include "formula/builtins/texts_procs.inc"
#include "formula/builtins/swings_procs.inc"
#include "formula/builtins/index_stats_procs.inc"
#include "formula/builtins/drawing_procs.inc"
#include "formula/builtins/side_outputs_procs.inc"
#include "formula/builtins/ranking_procs.inc"
#include "formula/builtins/chan_procs.inc"

 private:
  bool Prepare(TAF_Context* context, const std::vector<double>& parameter_values, TAF_CompileResult* result,
               TAF_StudyData* out);
  bool FillFixedRegisters(int bars);
  bool SizeSideArrays(int bars);
  void ZeroSideArray(int side);
  void LayOutRun();
  void LayOutChains();
  void AddChain(size_t first, size_t end);
  bool RunSteps();
  void RunChain(size_t chain, unsigned count);
  void RunOne(int32_t id, TAF_CalcProc proc, bool fills_every_bar, unsigned count, double* out, double* const in[5]);
  bool Deliver();
  void InitChApiData();
  void DropChanEngine();
  double* Register(int32_t r) { return m_vRegisters[static_cast<size_t>(r)]; }

  TAF_Context* m_pContext = nullptr;
  XTAData* m_pSymbolData = nullptr;
  std::vector<double> m_vParams;
  TAF_CompileResult* m_pResult = nullptr;
  TAF_StudyData* m_pStudyData = nullptr;
  int m_nRegisterCount = 0;
  int m_nBarCount = 0;
  std::unique_ptr<TAF_CalcPlan> m_plan;
  // Parameters and constants, register p at elements p x bars on. Their values are kept from one
  // calculation to the next and filled again only when the values or the bar count change.
  qen::block<double> m_bufFixed;
  std::vector<double> m_vFixedValues;  // the values m_bufFixed holds, m_nFixedBars bars each
  std::vector<double> m_vWantedValues;
  int m_nFixedBars = 0;
  // Output lines first, then temporaries and variables: register r at (r - fixed) x bars. The
  // block is handed to the output as its values and the output's old block comes back.
  qen::block<double> m_bufRegisters;
  std::vector<double*> m_vRegisters;  // where each register's bars are
  // One instruction as it runs: its routine and where its arguments and output are. A temporary
  // that only copies one of the own bar columns is that column, read in place: the instruction
  // that would copy it does not run, and its readers get the column.
  struct RunStep {
    int32_t id = 0;
    TAF_CalcProc proc = nullptr;
    double* in[5] = {};
    double* out = nullptr;
    bool fills_every_bar = false;
    bool bar_by_bar = false;
    int32_t operands[5] = {-1, -1, -1, -1, -1};  // the registers behind `in` and `out`
    int32_t output = -1;
  };
  std::vector<RunStep> m_vRun;
  void NoteWritten(const RunStep& step);
  // 8 KB a register: the dozen registers of a long chain stay in the first-level cache.
  static constexpr unsigned kChainBlock = 1024;
  static constexpr int kOut = 5;  // ChainBlock's argument for a step's output
  // Consecutive bar-by-bar instructions and recursive averages run a block of bars at a time
  // (calc_chains.cpp): what one writes is still in the cache when the next reads it. In a chain step, a pointer either
  // moves with the block (a series), or stays (a block-long array of a temporary that lives only
  // in the chain, one copy per lag, or a parameter or constant, equal on every bar). A step may
  // lag its chain by a few blocks, so that averages that follow one another in the formula run
  // in one pass, each on its own block.
  struct ChainStep {
    int32_t id = 0;
    TAF_CalcProc proc = nullptr;
    double* in[5] = {};
    double* out = nullptr;
    int32_t in_slot[5] = {-1, -1, -1, -1, -1};  // block array of the chain's own temporaries
    int32_t out_slot = -1;
    unsigned moves = 0;  // bit a: in[a] moves with the block; bit 5: out does
    bool fills_every_bar = false;
    int32_t recurrence = -1;  // the average this step computes (m_vRecurrences), or -1
    uint32_t lag = 0;         // the blocks this step runs behind its chain's first steps
    uint8_t spares_tests = 0;
    bool keeps_values = false;
    bool results_asked = false;  // a step of the chain reads its output with tests it may spare
    // An earlier step of the chain computes the same: this one does not run, and its readers read
    // that step's values.
    bool repeats = false;
    // What the arguments and the output are, for knowing which blocks hold values (below).
    int32_t in_source[5] = {-1, -1, -1, -1, -1};
    int32_t out_source = -1;
    // REF(X,k) of one length: in[0] is the whole of X, which no step of the chain writes.
    bool shifts = false;
    // SUM(X,N) of one length: its running sum and window (m_vChainSums), or -1.
    int32_t window_sum = -1;
  };
  struct Chain {
    size_t first_run = 0, end_run = 0;    // the instructions of m_vRun it stands for
    size_t first_step = 0, end_step = 0;  // its steps in m_vChainSteps
    size_t first_entry = 0, end_entry = 0;  // the order its steps run in, m_vChainEntries
    uint32_t lags = 1;                    // one more than its steps' greatest lag
    size_t first_look = 0, end_look = 0;  // the sources looked over before each block
    size_t first_stream = 0, end_stream = 0;  // the series it reads or writes (m_vChainStreams)
  };
  // What a chain does for each block, in order: one step, or averages that run in one pass.
  struct ChainEntry {
    uint32_t first = 0, end = 0;  // chain steps, in m_vChainOrder
    bool pass = false;
    // A difference, sum or product by a fixed factor that runs in the pass before it, bar by bar
    // after the pass's averages (calc_recurrences.cpp), and so not on its own.
    bool folded = false;
  };
  std::vector<Chain> m_vChains;
  std::vector<ChainEntry> m_vChainEntries;
  std::vector<uint32_t> m_vChainOrder;  // indices into m_vChainSteps
  std::vector<TAF_Recurrence> m_vPass;  // the averages of one pass as it runs
  std::vector<uint32_t> m_vPassSteps;   // their chain steps
  void OrderChain(Chain& chain);
  // The series a chain reads with tests that may be spared and never writes (bar columns, series
  // made before it): value sources, looked over once a block before the block's first step.
  std::vector<int32_t> m_vChainLooks;
  void ChooseLooks(Chain& chain);
  void LookOverBlock(const Chain& chain, size_t block, size_t first_bar, unsigned bars);
  // The series a chain reads or writes a block at a time, where each block starts: the next
  // block's lines of them are asked for while the steps work on one (calc_chains_ahead.cpp).
  std::vector<const double*> m_vChainStreams;
  void ListStreams(Chain& chain);
  void AskAhead(const Chain& chain, size_t first_bar, unsigned bars, size_t share, size_t shares) const;
  double* ChainBlock(const Chain& chain, const ChainStep& step, int a, size_t block) const;
  // REF, HHV and LLV of one length as steps of a chain (calc_chains_shifts.cpp): whether run step s may be
  // one, whether s writes the X of such a step of the chain [first, end) or is one whose X a step
  // of it writes, and one block of it.
  bool ShiftsInChain(size_t s) const;
  bool WritesShiftedSeries(size_t first, size_t end, size_t s) const;
  static void ShiftBlock(const ChainStep& step, size_t first_bar, unsigned bars, unsigned count, double* out);
  // SUM(X,N) of one length up to a block's as steps of a chain (calc_chains_sums.cpp): whether run
  // step s may be one, how many of those from s on run side by side, and a block of such a run.
  // Each carries its sum from block to block, and the last N values of X before the block, so X
  // may be a block array of the chain's own. SUM(X,0) carries its sum alone.
  struct ChainSum {
    double sum = 0;
    size_t window = 0;  // where its values of X start in m_vChainSumWindows: N, then a block
    int64_t length = 0;  // 0 for a sum from the first bar
  };
  std::vector<ChainSum> m_vChainSums;
  std::vector<double> m_vChainSumWindows;
  bool SumsInChain(size_t s) const;
  bool SumsFromFirstBar(size_t s) const;
  size_t SumsTogether(size_t s, size_t end) const;
  void AddChainSum(ChainStep& step, const RunStep& run);
  void SumsOverBlock(const Chain& chain, const ChainEntry& entry, size_t block, unsigned bars, bool last);
  // Whether the blocks of a chain's registers, bar columns and block arrays hold values on every
  // bar (calc_chains_values.cpp), so that a routine that spares tests may: known from an average's
  // pass that took its plain way, or from one look over the block, kept until a step writes it.
  // A source that stays with every block (a parameter or constant) is known for all of them.
  struct BlockValues {
    size_t block = SIZE_MAX;  // the block it is known of; SIZE_MAX: none
    bool hold = false;
  };
  static constexpr size_t kKnownBlocks = 8;  // more than a chain's lags
  struct ValueSource {
    const double* first = nullptr;  // where it starts, to tell sources apart while laying out
    unsigned stay_bars = 0;         // not 0: these first bars stand for every block
    BlockValues known[kKnownBlocks];
  };
  std::vector<ValueSource> m_vValueSources;
  int32_t ValueSourceOf(const double* first, unsigned stay_bars);
  void ForgetValues();
  // With `at` null, only what is known already.
  bool BlockHoldsValues(int32_t source, size_t block, const double* at, unsigned bars);
  bool SparedArgumentsHoldValues(const ChainStep& step, size_t block, double* const in[5], unsigned bars);
  void NoteBlockValues(int32_t source, size_t block, bool hold);
  bool m_bArgumentsHoldValues = false;
  bool m_bResultsHoldValues = false, m_bResultsHoldValuesAsked = false;
  // Consecutive recursive averages run in one pass (calc_recurrences.cpp), and so do
  // consecutive simple ones (MA).
  struct RecurrenceGroup {
    size_t first_run = 0, end_run = 0;  // the instructions of m_vRun it stands for
    size_t first = 0, end = 0;          // its averages in m_vRecurrences
    bool window_means = false;          // MAs, described by their instructions alone
    bool window_sums = false;           // SUMs of one length, likewise
  };
  std::vector<RecurrenceGroup> m_vRecurrenceGroups;
  std::vector<TAF_Recurrence> m_vRecurrences;  // every average of m_vRun that has the form
  std::vector<int32_t> m_vRecurrenceOf;        // per run step: its average, or -1
  void DescribeRecurrenceSteps();
  bool DescribeRecurrenceStep(const RunStep& step, TAF_Recurrence& r) const;
  size_t RecurrencesTogether(size_t s, size_t end) const;
  size_t WindowsTogether(size_t s, TAF_CalcProc proc) const;
  void LayOutRecurrenceGroups();
  void RunRecurrenceGroup(size_t index, unsigned count);
  // The steps after each pass of a chain that can run in it, marked folded.
  void FoldStepsIntoPasses(const Chain& chain);
  // Averages [from, to) of m_vPass, from pass entry `e` of the chain at its time `t`, over `bars`
  // bars, with the steps folded into the entry whose lags are theirs: what RunRecurrences
  // tells of the results, noted of the steps' outputs too.
  bool RunPassAndFoldedSteps(const Chain& chain, size_t e, size_t from, size_t to, size_t t, unsigned bars,
                             bool first_block);
  std::vector<TAF_PassStep> m_vPassFolded;  // the folded steps of one pass as it runs
  std::vector<uint32_t> m_vPassFoldedSteps;  // their chain steps
  std::vector<ChainStep> m_vChainSteps;
  std::vector<double> m_vChainBlocks;       // the block arrays, one block per slot
  std::vector<uint8_t> m_vStartsAtZero;     // per register: the plan zeroes it before the run
  std::vector<int32_t> m_vSlotOf;           // per register, while laying out one chain
  // While laying out one chain, per step: the earlier step it repeats (calc_chains_repeats.cpp),
  // whether a later one repeats it, and where its values are kept (kOwnPlace: in its output);
  // per register: where its value is now.
  static constexpr int32_t kOwnPlace = -1;  // else a slot, or -2 - r for register r's series
  struct Repeat {
    size_t of = SIZE_MAX;
    bool repeated = false;
    int32_t values_at = kOwnPlace;
  };
  std::vector<Repeat> m_vRepeats;
  std::vector<int32_t> m_vValueAt;
  size_t EarlierEqualStep(size_t first, size_t s) const;
  size_t m_nChainSlots = 0;
  std::vector<double*> m_vWhere;            // while laying out: where each register's value is
  std::vector<const double*> m_vReadInPlace;  // the bar columns read in place
  unsigned m_nSidesWritten = 0;       // bit k: side array k was handed to a routine
  // Per register: its leading bars without a value (LeaveLeadingBars), carried by assignments.
  std::vector<int32_t> m_vBarsBeforeValue;
  int32_t m_nRunningOutput = -1;      // the output register of the routine running
  std::vector<std::string> m_vStrings;
  std::unique_ptr<TAF_ChanEngine> m_chanEngine;
  int m_nCounter = 0;
  ch::ch_api* m_pChApi = nullptr;
  ch::ch_data m_chData{};
  qen::simplepool<qen::lock::fake_lock, qen::block<double>> m_pool{10};
  void* m_pScratch[3] = {nullptr, nullptr, nullptr};
  size_t m_nScratchBytes[3] = {0, 0, 0};

 public:
  std::vector<qen::xdatetime> m_vScratchTimes;  // working storage of the cloud-value routine
};

// A pooled scratch array held for one routine call.
class TAF_ScratchArray {
 public:
  TAF_ScratchArray(TAF_Calculator& calc, size_t count) : m_calc(calc), m_block(calc.BorrowScratch(count)) {}
  ~TAF_ScratchArray() { m_calc.ReturnScratch(m_block); }
  TAF_ScratchArray(const TAF_ScratchArray&) = delete;
  TAF_ScratchArray& operator=(const TAF_ScratchArray&) = delete;
  double* data() const { return m_block ? m_block->data() : nullptr; }
  explicit operator bool() const { return m_block != nullptr; }

 private:
  TAF_Calculator& m_calc;
  qen::block<double>* m_block;
};
