/*
 * Converts dividend records into display text, with amounts scaled from one share to ten. The
 * headings and the cells are chosen by the same flag and must keep the same order and count: three
 * for a fund, five for a stock.
 */
#include "app/chartviews/xdr_dlg_table.h"

#include "app/chartviews/ta_dlg_format.h"

namespace {

CString ThreeDecimals(float value) { return TANumberText(value, 3); }

}  // namespace

bool XdrIsFundSection(uint16_t section) { return section == 267 || section == 520; }

XdrTable XdrBuildTable(const std::vector<XdrData>& records, bool fund)
{
    XdrTable table;
    if (fund)
        table.columns = {L"日期", L"每10份基金分红", L"基金拆分比例"};
    else
        table.columns = {L"日期", L"每十股派现金", L"每十股送股", L"每十股配股", L"配股价"};
    // The records ascend by date, so walking them backwards puts the newest first.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        std::vector<CString> row;
        CString date;
        date.Format(L"%d", static_cast<int>(it->date.get_date()));
        row.push_back(date);
        // Cash of 0.25 per share becomes 2.5 per ten.
        row.push_back(ThreeDecimals(it->cash * 10));
        if (fund) {
            // The record holds the split ratio minus one.
            row.push_back(ThreeDecimals(it->rights + 1));
        } else {
            row.push_back(ThreeDecimals(it->bonus * 10));
            row.push_back(ThreeDecimals(it->rights * 10));
            row.push_back(ThreeDecimals(it->rights_price));
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}
