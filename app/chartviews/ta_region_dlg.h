// The interval statistics dialog "区间统计": prices, totals, changes, turnover and the counts of
// rising and falling bars over a run of bars of the K-line data. Two date pickers move the start
// and the end; every change recomputes the figures. It only reads the data.
#pragma once

#include "data/xtadata.h"
#include "platform/winui/dialog.h"

#include <boost/shared_ptr.hpp>

class CTARegionDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 154;
    static constexpr int kStartPicker = 1101;
    static constexpr int kEndPicker = 1102;

    explicit CTARegionDlg(CWnd* parent);

    // The bars [first, first + count) of `data`; a negative index or count is taken as 0.
    void SetRange(const boost::shared_ptr<XTAData>& data, int first, int count);
    int GetFirst() const { return m_first; }
    int GetCount() const { return m_count; }

    BOOL OnInitDialog() override;

protected:
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    void OnStartChanged(const qen::xdate& date);
    void OnEndChanged(const qen::xdate& date);
    void Recompute();

    boost::shared_ptr<XTAData> m_data;  // kept alive while the dialog is open
    int m_first = 0;
    int m_count = 0;
};
