// The K-line and indicator pane of the K-line views: one symbol and period, either the main-chart
// pane (candles, up to three overlay K-lines, the main-chart indicator, the five-colour and
// quant formulas, tagging marks, ex-rights marks) or an indicator pane (one formula and its
// overlays). The pane runs its formulas with a calculator of its own, turns every formula
// output into a chart object, computes the value range and grid of its axis and builds its
// title row. The owner sets period, adjustment, bars and the visible window, then calls
// Calculate and Recalc and repaints; setting the period or the data never recalculates.
#pragma once

#include "app/charts/chart_arrays.h"
#include "app/charts/chart_label_layout.h"
#include "app/charts/chart_pane.h"
#include "app/charts/draw_record.h"
#include "app/charts/separator_bars.h"
#include "app/charts/ta_study_tags.h"
#include "app/formulas/store/study_info.h"
#include "base/symbol_info.h"
#include "formula/calc/calculator.h"
#include "formula/calc/study_data.h"
#include "quote/series/q_dividen.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

class XChartAxis;
class XChartBoard;
class XChartIcon;
class XChartKLine;
class XChartObject;
class XChartPloyLine;
class XChartTagText;
class XChartText;
class XChartTitle;
class XChartXdr;
class XTAData;
class XTAMemory;
struct TAF_CompileResult;

class TAF_LastBarCalc;

class XWTAStudy : public XWindow {
public:
    // One formula on the pane. The four lists are indexed by output and always pair up: an
    // output that draws nothing keeps an empty chart entry, its name and a colour of none.
    struct XWSTUDY {
        std::string name;
        TAF_StudyPtr info;
        boost::shared_ptr<TAF_CompileResult> compiled;
        std::string title;  // name and parameters, code page 936
        std::vector<std::shared_ptr<XChartObject>> objects;
        std::vector<std::string> names;
        std::vector<int> titleIds;  // 0: not in the title
        std::vector<COLORREF> colors;
        // The formula's registers kept from one calculation to the next, when it can go on from
        // the last bar.
        std::shared_ptr<TAF_LastBarCalc> lastBars;
    };
    using StudyPtr = std::shared_ptr<XWSTUDY>;

    // Display modes.
    enum MiniMode { kNoTitle = 0, kNormal = 1, kSmall = 2, kSmallInCell = 3 };
    static constexpr int kOverlayCount = 3;

    XWTAStudy(CWnd* owner, bool mainChart);
    ~XWTAStudy() override;

    // ---- Settings ----
    void SetCaption(const std::string& caption) { m_caption = caption; }
    void SetHistoryType(uint16_t type) { m_historyType = type; }
    uint16_t GetHistoryType() const { return m_historyType; }
    void SetDividenMode(const DividenMode& mode) { m_divMode = mode; }
    // Recalculates the range when either differs.
    void SetAxisType(int type, bool semiLog);
    int GetAxisType() const { return m_axisType; }
    bool IsSemiLog() const { return m_semiLog; }
    void SetMiniMode(int mode) { m_miniMode = mode; }
    int GetMiniMode() const { return m_miniMode; }
    void SetParamUsage(uint32_t usage) { m_paramUsage = usage; }
    void ShowThumbtack(bool show) { m_thumbtack = show; }
    // The mark of a chart pinned to one symbol: the thumbtack in the title.
    void SetFixedMark(bool fixed) { ShowThumbtack(fixed); }
    // The title and value range made again from the outputs as they are (after a change of
    // what is shown of them, of the mark or of the symbol).
    void BuildOutputCharts();
    void ShowFormula(bool show) { m_formulaShown = show; }
    bool IsFormulaShown() const { return m_formulaShown; }
    void ShowXdrMarks(bool show) { m_xdrShown = show; }
    void ShowDrawings(bool show);
    bool IsDrawingsShown() const;
    void SetKeepPen(bool keep);
    bool IsKeepPen() const;
    // The K-line style of the main K-line and, unless it is the tower (3), of the overlays.
    void SetKLineShape(int shape);
    int GetKLineShape() const;
    bool ShowMaxMinPrice(bool show);
    bool ShowGaps(bool show);
    bool SetStopMarks(bool on, double first, double second);
    int GetKLineState() const;
    XChartAxis* GetAxis() const { return m_axis.get(); }
    void SetActive(bool active);

    // ---- Data ----
    bool SetTAData(const boost::shared_ptr<XTAData>& data);
    // The bound data changed from bar `from` on (a live bar merged, a bar added): only those bars
    // are taken again, and the next calculation may keep what the bars before gave.
    bool UpdateLastBars(int from);
    // Marks for drawing again what changed since the last paint: the columns of the bars that
    // changed when nothing else the pane draws did (see KeepsPictureBesideColumns), else all.
    void InvalidateChangedBars();
    const boost::shared_ptr<XTAData>& GetTAData() const { return m_data; }
    void SetTAMemory(const boost::shared_ptr<XTAMemory>& memory);
    // Overlay K-line n (0 to 2) aligned on the pane's bars; gaps where the overlay has no bar.
    bool SetOverlayKLineData(int n, const boost::shared_ptr<XTAData>& data);
    void ResetOverlayKLines();
    const std::string& GetOverlaySymbolText(int n) const { return m_overlayTexts[static_cast<size_t>(n)]; }
    int GetBarCount() const { return m_barCount; }

    // ---- Drawings (forwarded to the drawing board) ----
    void ClearDrawRecords();
    void ClearDrawStyles();
    void SetDrawStyle(const XDrawStyle& style, int n);
    void SetDrawStyles(const std::vector<XDrawStyle>& styles, bool append);
    void SetDrawRecord(const XDrawRecord& record, int n);
    void SetDrawRecords(const std::vector<XDrawRecord>& records, bool append);
    int GetSelectedDrawRecord(XDrawRecord& out) const;
    int GetSelectedDrawStyle(XDrawStyle& out) const;
    void SetDrawTool(int type) { m_drawTool = type; }
    int GetDrawTool() const { return m_drawTool; }
    bool IsDrawing() const { return m_drawState != 0; }

    // ---- Formulas ----
    bool SetFormula(const std::string& name);
    bool AddOverlayFormula(const std::string& name);
    bool HasOverlayFormula(const std::string& name) const;
    bool SetTaggingFormula(const std::string& name);
    bool SetQuantFormula(const std::string& name);
    void ClearFormula();
    void ClearOverlayFormulas();
    void ClearTagging() { m_tagging.reset(); }
    void ClearQuant() { m_quant.reset(); }
    std::string GetFormulaName(int n) const;
    void GetOverlayFormulaNames(std::vector<std::string>& out) const;
    std::string GetTaggingName() const { return m_tagging ? m_tagging->name : std::string(); }
    std::string GetQuantName() const { return m_quant ? m_quant->name : std::string(); }
    // Runs the main formula, then tagging, quant and overlays; false when the main formula is
    // missing or fails (the others run all the same).
    bool Calculate();
    void ResetOutputs();
    const StudyPtr& GetMainStudy() const { return m_main; }
    const std::vector<StudyPtr>& GetOverlayStudies() const { return m_overlays; }
    const std::vector<std::string>& GetExtraTitles() const { return m_extraTitles; }
    // The icon kind of each bar (1 buy, 2 sell, 0 none) and the stop texts of the last quant run.
    std::vector<double> QuantKinds() const { return {m_quantKinds.Data(), m_quantKinds.Data() + m_quantKinds.Size()}; }
    const std::vector<std::string>& QuantTexts() const { return m_quantTexts; }

    // ---- Title row and tagging marks ----
    void BuildTitle();
    void UpdateTitleValues(int offset, const StudyPtr& study);
    void SetTagList(const std::vector<uint16_t>& periods, const std::vector<std::string>& names);
    bool SetTags(const std::vector<TagResults>& results);
    void ClearTags();
    virtual void DrawTaggingInfo(CDC* dc);
    // The lines the tagging info shows, top to bottom.
    std::vector<CString> TaggingInfoLines() const;
    // The marks of each bar as the last SetTags made them.
    const std::vector<XBarTags>& GetTagBars() const { return m_tagBars; }

    // ---- Pane slots ----
    void Clear() override;
    void SetVisibleCount(int count) override;
    int GetVisibleCount() override { return m_visibleCount; }
    void SetFirstIndex(int index) override;
    int GetFirstIndex() override { return m_firstIndex; }
    void Recalc() override;
    // The same without marking the picture for drawing again (InvalidateChangedBars then marks
    // what changed).
    void RecalcRange();
    void Layout() override;
    void ApplyColors() override;
    void DrawContent(CDC* dc) override;
    void DrawOverlay(CDC* dc) override;
    bool KeepsPictureBesideColumns() override;

    // ---- Mouse, keys and cross-hair (client coordinates) ----
    // 2 while the drawing board has a selected drawing, else 0.
    int GetSelectState() override;
    // Deletes the selected drawing, then stores and announces the drawings.
    void DeleteSelected() override;
    void ShowCross(bool show) override;
    // The bar under the point from the first visible one, within the bars shown.
    int IndexFromPoint(const POINT* point) override;
    // Moves the cross-hair to a bar by key: onto its close when there is a main K-line.
    void SetCrossIndex(int index) override;
    // The close at the cross index when it was placed by key, else the axis value at the mouse.
    bool GetCursorValue(double* value) override;
    int OnMouseMove(UINT flags, int x, int y) override;
    int OnLButtonDown(UINT flags, int x, int y) override;
    int OnLButtonUp(UINT flags, int x, int y) override;
    int OnLButtonDblClk(UINT flags, int x, int y) override;
    int OnRButtonUp(UINT flags, int x, int y) override;
    // Enter opens the day under the cross-hair.
    int OnKeyDown(UINT key) override;
    void DrawCross(CDC* dc) override;
    // Selection marks and preview, the second-period notice, the value label, the ex-rights box.
    void DrawInfo(CDC* dc) override;
    // Kind 1 with the title item's user value over the title, kind 2 with the bar over the plot;
    // false outside the pane.
    bool HitTitle(POINT point, int& kind, int& value);
    // On a bar of the main K-line.
    bool HitKLine(POINT point);
    // Posts message 16 ("Symbol", "Date") for the day bar at the cross index to the owner; false
    // unless the mouse rests on a bar of a day K-line.
    bool OpenDayBar();
    // The ex-rights record under the mouse (an empty date when none).
    const XdrData& GetHoveredXdr() const { return m_hoveredXdr; }

    // ---- Placing and editing drawings (client coordinates) ----
    // The drawing state: 0 idle, 1 placing, 2 moving, 3 and 4 dragging the first or second mark.
    enum DrawState { kIdle = 0, kPlacing = 1, kMoving = 2, kDraggingMark1 = 3, kDraggingMark2 = 4 };
    int GetDrawState() const { return m_drawState; }
    bool BeginDrawing(POINT point);
    void TrackDrawing(POINT point);
    void EndDrawing(POINT point);
    // Stores the drawings without announcing them.
    void SaveDrawings();
    XChartBoard* GetPreviewBoard() const { return m_preview.get(); }

    // ---- What the pane holds, for its owner ----
    XChartTitle* GetTitle() const { return m_title.get(); }
    XChartKLine* GetKLine() const { return m_kline.get(); }
    XChartKLine* GetOverlayKLine(int n) const;
    XChartIcon* GetIcons() const { return m_icons.get(); }
    XChartText* GetTexts() const { return m_texts.get(); }
    XChartTagText* GetTagTexts() const { return m_tagTexts.get(); }
    XChartXdr* GetXdrMarks() const { return m_xdr.get(); }
    XChartBoard* GetBoard() const { return m_board.get(); }
    const std::vector<std::shared_ptr<XChartPloyLine>>& GetTagPolylines() const { return m_tagPolylines; }
    const RECT& GetTitleRect() const { return m_titleRect; }
    const RECT& GetPlotAreaRect() const { return m_plotRect; }
    // The digits of a formula's outputs by its precision code.
    int GetStudyDigits(const TAF_StudyInfo* info) const;

protected:
    // Looks the formula up, names its outputs and makes their chart objects; null when the
    // store has no such formula.
    StudyPtr PrepareStudy(const std::string& name);
    // Calculates one formula into the pane's study output; false changes no chart.
    bool RunStudy(const StudyPtr& study, bool isMain);
    bool CalcInto(const StudyPtr& study);
    // The study's output. A formula with a last-bar form keeps its registers, worked out from the
    // bars that changed since the last calculation (a whole run keeps them too, so that the next
    // tick goes on from it); any other runs over every bar on the pane's calculator. `from`
    // receives the first bar that may differ from the last output. Null when the formula does
    // not run.
    const TAF_StudyData* CalcOutput(const StudyPtr& study, int* from);
    void PassOutputs(const StudyPtr& study);
    void RunTagging();
    void RunQuant();
    // The bar the title values show: the cross index while the cross-hair is shown, else the
    // slot after the last visible one.
    int TitleOffset() const;
    // Takes the bound data's bars from bar `from` on into the pane's K-line and drawing layers.
    void BindBars(int from);
    // What the picture shows besides the bars that a tick changes: the pane's place, the visible
    // window, the value range, what is shown, the K-line's style, marks, gaps and extremes. Bars changed at the end leave the
    // rest of the picture as it was painted only while this stays the same.
    std::vector<double> PictureFrame() const;
    void BuildGridLines();
    void BuildSeparators();
    void MapTagResult(const TagResults& result, std::vector<XBarTags>& bars);
    // The objects that follow the bars, the visible window and the plot: K-lines, marks, boards.
    std::vector<XChartObject*> BarObjects() const;
    // Every chart object of the main and overlay studies.
    std::vector<XChartObject*> StudyObjects() const;
    // A study's objects but those the user hid.
    void DrawStudy(CDC* dc, const StudyPtr& study);
    // The title values of the main and overlay formulas at a bar offset.
    void ShowTitleValues(int offset);
    void UpdateHoveredXdr(POINT local);
    void DrawSecondsNotice(CDC* dc);
    void DrawValueLabel(CDC* dc);
    void DrawXdrBox(CDC* dc);
    CRect ClientPlot() const;
    // The point moved into the pane rectangle.
    POINT ClampToPane(POINT point) const;
    // A record of the type over anchor points through the preview board (at most 10 anchors).
    XDrawRecord RecordFromPoints(int type, const std::vector<POINT>& points) const;
    // The anchor's price as the axis shows it, "%.*f" with the axis digits; empty when none.
    std::string AxisValueText(POINT client) const;
    XDrawStyle PreviewStyle() const;
    void ShowPreview(const std::vector<POINT>& points, const XDrawStyle& style);
    bool BeginSelection(POINT point);
    bool AddAnchor(POINT point);
    // The drawings changed: the back buffer is redrawn now, so that the board's shapes (which
    // hit tests and selection use) include them.
    void RepaintContent();
    bool AnchorsDistinct(int type) const;
    void EndMove(POINT point);
    void EndMarkDrag();
    // Puts the board's drawings into the store; announces them when asked.
    void StoreDrawings(bool announce);

    symbol_info m_symbol;
    std::string m_caption;
    uint16_t m_historyType = 101;
    DividenMode m_divMode;
    int m_axisType = 0;
    bool m_semiLog = false;
    bool m_crossByKey = false;
    bool m_thumbtack = false;
    std::vector<uint16_t> m_tagPeriods;
    std::vector<std::string> m_tagNames;
    boost::shared_ptr<XTAData> m_data;
    boost::shared_ptr<XTAMemory> m_memory;
    int m_firstIndex = 0;
    int m_barCount = 0;
    // Leading bars whose values have not changed since the last calculation.
    int m_unchangedBars = 0;
    // The first bar whose bars or outputs changed since the last paint, and that paint's frame.
    int m_firstChanged = 0;
    std::vector<double> m_paintedFrame;
    int m_visibleCount = 0;
    XSeparatorBars m_separatorBars;
    std::string m_overlayTexts[kOverlayCount];
    XDoubleArray m_overlayHigh, m_overlayOpen, m_overlayLow, m_overlayClose;
    XDoubleArray m_quantFlags, m_quantPrices, m_quantKinds;
    std::vector<std::string> m_quantTexts;
    uint32_t m_paramUsage = 1;
    TAF_StudyData m_output;
    std::unique_ptr<TAF_Calculator> m_calculator;
    StudyPtr m_main;
    std::vector<StudyPtr> m_overlays;
    StudyPtr m_tagging;
    StudyPtr m_quant;
    CRect m_titleRect;
    CRect m_plotRect;
    std::unique_ptr<XLabelLayout> m_labels;
    int m_miniMode = kNormal;
    std::unique_ptr<XChartTitle> m_title;
    std::unique_ptr<XChartAxis> m_axis;
    std::unique_ptr<XChartKLine> m_kline;
    std::unique_ptr<XChartKLine> m_overlayKLines[kOverlayCount];
    std::unique_ptr<XChartTagText> m_tagTexts;
    std::vector<std::shared_ptr<XChartPloyLine>> m_tagPolylines;
    std::vector<XBarTags> m_tagBars;
    std::vector<std::vector<std::pair<int, std::string>>> m_tagSeen;  // side and text of each bar's marks
    std::unique_ptr<XChartXdr> m_xdr;
    std::unique_ptr<XChartIcon> m_icons;
    std::unique_ptr<XChartText> m_texts;
    std::unique_ptr<XChartBoard> m_board;
    std::unique_ptr<XChartBoard> m_preview;
    bool m_formulaShown = true;
    bool m_xdrShown = true;
    // The record is packed: kept on a 4-byte boundary so that its date can be read in place.
    alignas(4) XdrData m_hoveredXdr{};
    int m_drawTool = 0;
    std::vector<std::string> m_extraTitles;
    int m_drawState = 0;
    int m_hitKind = 0;
    int m_selectedDrawing = -1;
    int m_draggedAnchor = -1;
    POINT m_dragStart{};
    std::vector<POINT> m_anchors;
};
