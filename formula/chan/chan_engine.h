// The formula library's own chan engine: merged bars, strokes and the lists that the later
// chan stages read. One engine is shared by the chan functions of one formula evaluation.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// One merged bar. Raw bars are numbered from 1 in extremeBar and the other raw-bar fields;
// every field is 32 bits wide.
struct TAF_ChanBar {
  int32_t extremeBar = 0;
  float barHigh = 0;
  float barLow = 0;
  float workHigh = 0;  // the high the fractal and stroke rules compare (shifted on the closing bar)
  float workLow = 0;
  int32_t fractal = 0;     // 1 top, -1 bottom
  int32_t mergeDir = 0;    // 1/2 upward, -1/-2 downward (2: something merged after the direction was set)
  int32_t strokeMark = 0;  // 1 top vertex, -1 bottom vertex
  int32_t segmentMark = 0;
  int32_t strokeCentreMark = 0;
  int32_t segmentCentreMark = 0;
  int32_t strokeCentreAux = 0;
  int32_t segmentCentreAux = 0;
  float firstRawHigh = 0;
  float firstRawLow = 0;
  float lastRawHigh = 0;
  float lastRawLow = 0;
  float strokeCentreHigh = 0;
  float strokeCentreLow = 0;
  float centreLevelHigh = 0;
  float centreLevelLow = 0;
  float segmentCentreHigh = 0;
  float segmentCentreLow = 0;
  float tradePoint = 0;
  int32_t isMerged = 0;
  int32_t singleBar = 0;
  int32_t lastBar = 0;
  float mergedHigh = 0;
  float mergedLow = 0;
  int32_t featureMark = 0;
  int32_t newCentreMark = 0;
  int32_t newCentreAux = 0;
  int32_t newCentreKind = 0;
  float newCentrePrice = 0;
  int32_t isLast = 0;  // the bar holding the final raw bar, and the closing bar after it
  int32_t levelMark = 0;
};

// One stroke between a top and a bottom vertex (merged-bar indices).
struct TAF_ChanStroke {
  int32_t seq = 0;
  int32_t topBar = 0;
  int32_t bottomBar = 0;
  float topPrice = 0;
  float bottomPrice = 0;
  int32_t dir = 0;  // 1 upward (ends at the top), -1 downward (ends at the bottom)
  int32_t strokeAux = 0;
  int32_t gapFlag = 0;
  int32_t confirmed = 0;
  float strokeWeight = 0;
};

// MACD periods and the number of bars DEA must keep a new side before a trend leg turns.
struct TAF_ChanTrendLevel {
  int fast = 12, slow = 26, signal = 9, persistence = 0;
};

// A trend point: raw position (0-based) and type, 1 a high point, -1 a low point.
struct TAF_ChanTrendPoint {
  int position = 0;
  int type = 0;
};

class TAF_ChanEngine {
 public:
  using BarList = std::vector<TAF_ChanBar>;
  using StrokeList = std::vector<TAF_ChanStroke>;

  TAF_ChanEngine() = default;
  ~TAF_ChanEngine() = default;
  TAF_ChanEngine(const TAF_ChanEngine&) = delete;
  TAF_ChanEngine& operator=(const TAF_ChanEngine&) = delete;

  // A new, empty engine in an owning handle.
  static std::unique_ptr<TAF_ChanEngine> Create();

  int BarCount() const { return static_cast<int>(m_Bars.size()); }
  // Position of merged bar n; the end position when n is negative or reaches past the end.
  BarList::iterator BarAt(int64_t n);
  // A merged bar by an index taken from a stroke record, or null when the record no longer
  // fits the bars (records can outlive a reload of fewer bars).
  TAF_ChanBar* BarOrNull(int64_t n);
  // The merged bars as they stand, for the keywords that read them.
  const BarList& Bars() const { return m_Bars; }

  // Loading: inclusion merge of count raw bars, then strict fractals on the merged bars.
  void LoadBars(int count, const float* highs, const float* lows);
  void MarkFractals();
  // One unmerged bar per entry: raw position rawIndex[k] (0-based) with stroke mark marks[k].
  void LoadBarsAt(int n, const int* rawIndex, const int* marks, const float* highs, const float* lows);

  // Stroke builders; each empties and refills m_Strokes and marks the vertices.
  void BuildStrokesAllFractals();
  void BuildStrokesRuleSet1(int variant);
  void BuildStrokesRuleSet2(int variant);
  void BuildStrokesRuleSet3(int variant);
  bool HasGapBeyond(int reference, int vertex) const;
  // Validity of a stroke from vertex i to the later vertex j: 1 or 0. A stroke too short for
  // the distance is valid when it starts with a price gap beyond the reference price (the far
  // end of the stroke that ends at i; 0 when none, which never passes); gap is then 1. The
  // strict forms also need the end to pass the bar before the start, unless waiver is 1.
  int CheckUpStroke(float reference, int i, int j, int distance, int& gap) const;
  int CheckDownStroke(float reference, int i, int j, int distance, int& gap) const;
  int CheckUpStrokeStrict(float reference, int i, int j, int distance, int& gap, int waiver) const;
  int CheckDownStrokeStrict(float reference, int i, int j, int distance, int& gap, int waiver) const;

  // The renumbered copies that the later stages walk.
  void FinishStrokes();
  void RebuildStrokeList();

  // Segments over the finished strokes: vertex marks, feature marks and the side marks of
  // the strokes that start at segment vertices.
  void BuildSegments();

  // Centres over the up and down lists. The stroke search writes the stroke-centre fields;
  // the segment lists replace the up and down lists with segments taken from the segment
  // marks, and the segment search writes the segment-centre fields. Type 1 puts the end mark
  // on the third item, type 2 on the end of the extension, any other type writes no end mark.
  void BuildStrokeCentres(int type);
  void BuildSegmentLists();
  void BuildSegmentCentres(int type);

  // Divergence points at the vertices leaving centres, from MACD 12/26/9 of the price row x
  // (n values); each fills out (n values) and leaves the engine unchanged.
  void StrokeTradePoints(int n, double* out, const double* x) const;
  void StrokeTradePointsT(int n, double* out, const double* x) const;
  void SegmentTradePoints(int n, double* out, const double* x) const;
  void SegmentTradePointsT(int n, double* out, const double* x) const;
  void SegmentCount(int n, double* out, const double* x) const;

  // Running MACD area along each stroke (segment), starting again at every vertex; the
  // mode (1, 2, 3) picks the MACD periods. The one-sided forms count only the histogram bars
  // on the side of the move's direction.
  void StrokeMacdAreas(int n, double* out, const double* x, int mode) const;
  void StrokeMacdAreasT(int n, double* out, const double* x, int mode) const;
  void SegmentMacdAreas(int n, double* out, const double* x, int mode) const;
  void SegmentMacdAreasT(int n, double* out, const double* x, int mode) const;

  // New centres: moves between vertex marks (segment, stroke or input marks) replace the
  // stroke list; the scan marks turning points (newCentreMark) and reversal patterns
  // (newCentreKind, newCentrePrice).
  void BuildMovesFromSegmentMarks();
  void BuildMovesFromStrokeMarks();
  void BuildMovesFromInputMarks();
  void SetInputMarks(int count, const float* marks);
  void FindNewCentres();
  // The end-of-data reversal check after the last turning point.
  void CheckFinalReversal();
  // Centres inside the legs between the turning points, over the stroke list.
  void MarkNewCentreIntervals();

  // Trend strokes: the trend levels 1, 2, 3 and the default level (any other number).
  static TAF_ChanTrendLevel TrendLevel(int level);
  // Turn marks on DEA (1 or -1 where a leg of that side begins) and sign marks on DIF.
  static std::vector<int> TrendTurnMarks(const std::vector<float>& dea, int persistence);
  static std::vector<int> TrendSignMarks(const std::vector<float>& dif);
  // The extreme of each closed leg between turn marks, and with finalOpen that of the open
  // last leg; out (may be null) gets +-1 at closed-leg points and +-2 at the open one.
  static std::vector<TAF_ChanTrendPoint> TrendLegPoints(const std::vector<int>& turns, const std::vector<int>& signs,
                                                        const float* highs, const float* lows, double* out,
                                                        bool finalOpen);
  static std::vector<TAF_ChanTrendPoint> FindTrendPoints(int n, const float* x, const float* highs, const float* lows,
                                                         const TAF_ChanTrendLevel& level, double* out, bool finalOpen);
  // One unmerged bar per trend point, its type as the stroke mark.
  void LoadTrendPoints(const std::vector<TAF_ChanTrendPoint>& points, const float* highs, const float* lows);
  // Reloads the merged bars with one bar per trend point of the level of the mode.
  void BuildTrendStrokes(int n, double* out, const double* x, const double* highs, const double* lows, int mode);
  // Centres of lower-level trend strokes inside each higher-level trend stroke; reloads the
  // merged bars with the lower points when there are at least two higher points.
  void BuildTrendCentres(int n, double* out, const double* x, const double* highs, const double* lows, int mode);
  void MarkTrendCentres(const std::vector<TAF_ChanTrendPoint>& higher, const std::vector<TAF_ChanTrendPoint>& lower,
                        const float* highs, const float* lows, int n, double* out);
  // Divergence points of the trend centres, with the MACD cross and shrinking-bar marks after them.
  void TrendTradePoints(int n, double* out, const double* x, int mode) const;

  BarList m_Bars;
  StrokeList m_Strokes;
  StrokeList m_UpStrokes;
  StrokeList m_DownStrokes;
  StrokeList m_StrokeList;

 private:
  bool LongEnough(int i, int j, int distance) const;
  // Records between successive alternating vertex marks (dir and strokeAux = the end mark).
  StrokeList RecordsBetweenMarks(int32_t TAF_ChanBar::*mark) const;
  void BuildMovesFromMarks(int32_t TAF_ChanBar::*mark);
  void MarkStrokeVertices(const TAF_ChanStroke& s);
};
