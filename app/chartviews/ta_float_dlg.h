// The K-line view's floating tip: a caption-less popup beside the mouse resting on a bar of the
// main pane, showing that bar's date and nine values read from the K-line data.
#pragma once

#include "data/xtadata.h"
#include "platform/winui/dialog.h"

#include <boost/shared_ptr.hpp>

class CTAFloatDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 188;

    CTAFloatDlg(const boost::shared_ptr<XTAData>& data, CWnd* parent);

    // Creates the window from its template (hidden; the view places and shows it).
    BOOL CreateWindowed();
    // The bar to show, read from `data`: the view passes its current data object, which it
    // replaces when the symbol changes between an ordinary and a composite one. Resizes only when
    // the symbol's market kind or the period kind changed.
    void SetBar(int index, const boost::shared_ptr<XTAData>& data);
    int GetBar() const { return m_bar; }
    const boost::shared_ptr<XTAData>& GetData() const { return m_data; }

    BOOL OnInitDialog() override;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;

private:
    void ApplyLayoutFlags();
    void ResizeToText();

    int m_font = 1;
    boost::shared_ptr<XTAData> m_data;
    int m_bar = 0;
    bool m_settlement = false;
    bool m_minutePeriod = false;
};
