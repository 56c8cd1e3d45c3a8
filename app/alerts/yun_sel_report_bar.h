// The one-line bar ("方案", presets, "选股") above the result list of the cloud screening report
// view: each preset is one daily condition sent as a cloud selection; the reply fills the block
// 信号云选股, which that view lists. A child window of the view, made by it from template 103.
#pragma once

#include "app/alerts/cloud_select_wait.h"
#include "app/shell/event_man.h"
#include "platform/winui/dialog.h"
#include "platform/winui/gdi.h"

#include <memory>

struct taselect_t;

class CYunSelReportBar : public CDialog {
public:
    static constexpr UINT kTemplate = 103;
    enum : int { kPresets = 1192, kSelect = 1107 };

    // The owner frame is the report view's: it is told to show the result block.
    CYunSelReportBar(CWnd* owner_frame, CWnd* parent);
    ~CYunSelReportBar() override;

    // Creates the bar as a child window of the parent given to the constructor.
    BOOL CreateBar();
    // The colour scheme changed: the background brush is made again from palette colour 2.
    void UpdateColors();

    // The condition of the selected preset; false when none is selected.
    bool SelectedCondition(taselect_t& condition) const;
    bool IsWaiting() const { return m_wait.IsWaiting(); }

protected:
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctl_color) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    void OnSelect();
    void OnReply(const std::shared_ptr<const dm_evt_ta_select_recovery>& reply);
    void StopWaiting();

    CWnd* m_ownerFrame;
    CWnd* m_parent;
    CBrush m_brush;
    CEventReceiver m_receiver;
    CloudSelectWait m_wait;
};
