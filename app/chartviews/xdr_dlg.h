// The ex-rights table "权息资料": the symbol's dividend and rights records, newest first, in a
// stock layout or, for funds, a fund layout.
#pragma once

#include "base/symbol_info.h"
#include "platform/winui/dialog.h"
#include "quote/series/q_dividen.h"

#include <vector>

class CXDRDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 172;
    static constexpr int kList = 1097;

    explicit CXDRDlg(CWnd* parent);

    void SetXdrList(const std::vector<XdrData>& records) { m_records = records; }
    void SetSymbol(const symbol_info& symbol) { m_symbol = symbol; }

    BOOL OnInitDialog() override;

private:
    std::vector<XdrData> m_records;  // ascending by date
    symbol_info m_symbol;
};
