// CMatrixTAView: one matrix formula's cells for the current symbol over several periods at once,
// one row per period (at most eight) under the time axis of the K-line view beside it on the page.
// It follows that view: the K-line view's visible range (message 24) becomes the interval whose
// bars date the columns, its bar count and cross-hair (message 18) carry over. The cells come
// from the matrix calculation service, one task per period, held by this view.
#pragma once

#include "app/formulas/calc/calc_request.h"
#include "app/pages/base_view.h"
#include "base/xdate.h"
#include "quote/series/q_dividen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class XTAData;
class XWMatrixStudy;

class CMatrixTAView : public CBaseView {
    DECLARE_DYNCREATE(CMatrixTAView)

public:
    static constexpr uint16_t kViewType = 35;
    static constexpr uint16_t kDayPeriod = 101;
    static constexpr size_t kMaxRows = 8;

    enum : UINT { kChooseStudy = 1, kChoosePeriods = 2, kEditParams = 6107, kEditFormula = 6108 };
    enum : UINT { kUnadjusted = 6193, kForward = 6194, kBackward = 6195 };

    CMatrixTAView();
    ~CMatrixTAView() override;

    uint16_t GetViewType() override { return kViewType; }
    XWMatrixStudy& GetPane() { return *m_pane; }
    const std::vector<uint16_t>& GetPeriods() const { return m_periods; }
    uint16_t GetBasePeriod() const { return m_basePeriod; }
    const DividenMode& GetDivMode() const { return m_divMode; }
    int GetVisibleCount() const { return m_visibleCount; }
    const qen::xdatetime& GetIntervalStart() const { return m_start; }
    const qen::xdatetime& GetIntervalEnd() const { return m_end; }
    // The base period's bars read by the last reload.
    const XTAData& GetBars() const { return *m_bars; }

    // The request of one period's row.
    TAF_CalcRequest MakeRequest(uint16_t period) const;
    void SubmitTasks();
    void RemoveTasks();
    void LoadPeriodResults(uint16_t period);
    void Reload();
    void UpdatePaneAxis();

    // ---- settings changes (each only when the value differs) ----
    void SetPeriods(const std::vector<uint16_t>& periods);
    void SetDividenMode(const DividenMode& mode);
    void SetStudy(const std::string& name);
    void EditParams();
    void EditFormula();
    // The context menu at a client point, and its commands.
    void ShowMenu(CPoint point);
    void RunMenuCommand(UINT command);

    void SubscribeEvents() override;
    void RecalcLayout() override;
    void DrawContent(CDC* dc) override;
    void RegisterViewSymbols() override;
    bool LoadSettings(const SettingsNode& node) override;
    bool SaveSettings(SettingsNode& node) override;
    void Activate() override;
    void Deactivate() override;
    void Redraw() override;
    void OnStaMemoryEvent(const EventPtr&) override {}
    void OnHistoryRecoveryEvent(const EventPtr& evt) override;
    void OnAsynCalcResultEvent(const EventPtr& evt) override;
    void OnOtherMessage(XMessage* msg) override;
    void ChangeSymbol(const symbol_info& symbol) override;
    void RequestData(bool force) override;
    void ShowInterval(unsigned short type, const qen::xdatetime& start, const qen::xdatetime& end) override;

protected:
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    // Once a setting changed: the tasks again, the pane's rows and cells redrawn.
    void AfterSettingChange();
    void Repaint();

    std::unique_ptr<XWMatrixStudy> m_pane;
    std::shared_ptr<XTAData> m_bars;
    DividenMode m_divMode;
    std::vector<uint16_t> m_periods{3, 4, 5, 6, kDayPeriod};
    uint16_t m_basePeriod = kDayPeriod;
    uint16_t m_intervalPeriod = 0;
    int m_visibleCount = 0;
    qen::xdatetime m_start, m_end;
};
