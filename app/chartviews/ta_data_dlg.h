// The K-line view's data window: a small captioned popup that follows the cross-hair and shows
// the date, the value under the cursor, the prices, totals, change, range and turnover of one
// bar. The view fills the whole record before each repaint; nothing in it accumulates.
#pragma once

#include "app/chartviews/ta_data_record.h"
#include "platform/winui/dialog.h"

class CTADataDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 139;

    explicit CTADataDlg(CWnd* parent);

    // The place, in the parent's client coordinates, that the window takes when it is created.
    void SetPosition(int left, int top);
    // Replaces the record shown (the caption follows its title at the next paint).
    void SetRecord(const TADataRecord& record) { m_record = record; }
    const TADataRecord& GetRecord() const { return m_record; }
    // Creates the modeless window from its template, owned by the parent given at construction.
    BOOL CreateWindowed();

    // The caption (and the record's title), changed only when it differs from the current one.
    void SetTitle(const CString& title);
    void Redraw();
    void RedrawIfVisible();

    BOOL OnInitDialog() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;

private:
    TADataRecord m_record;
    CWnd* m_owner = nullptr;
};
