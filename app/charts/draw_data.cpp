/*
 * Keeps a set's drawings at unadjusted prices and converts them on the way in and out. Both
 * directions run through one helper that is handed the QuoApi function for the mode, Div when
 * reading and Undiv when storing, so the two must stay paired by mode. Styles match records by
 * position alone.
 */
#include "app/charts/draw_data.h"

#include "dmc/QuoApi.h"

namespace {

using PriceConversion = float (*)(const qen::xdate&, float, const std::vector<XdrData>&);

// The record with the price of every filled anchor converted at the anchor's date.
XDrawRecord Converted(const XDrawRecord& record, PriceConversion convert, const std::vector<XdrData>& exRights) {
    XDrawRecord out = record;
    // The second limit keeps a large pointCount inside the anchor arrays; prices of unfilled
    // anchors stay as copied.
    for (int i = 0; i < record.pointCount && i < XDrawRecord::kMaxAnchors; ++i) {
        const size_t k = static_cast<size_t>(i);
        out.prices[k] = convert(record.anchors[k].get_date(), record.prices[k], exRights);
    }
    return out;
}

}  // namespace

void XDrawData::GetRecords(std::vector<XDrawRecord>& out, uint8_t mode, const std::vector<XdrData>& exRights) const {
    if (mode == kUnadjusted) {
        // This overload replaces the contents of `out`, while the adjusted modes below add to it.
        GetRecords(out);
        return;
    }
    if (mode != kBackward && mode != kForward) return;
    const PriceConversion convert =
        mode == kBackward ? PriceConversion{&QuoApi::DivBackward} : PriceConversion{&QuoApi::DivForward};
    for (const XDrawRecord& record : m_records) out.push_back(Converted(record, convert, exRights));
}

void XDrawData::SetRecords(const std::vector<XDrawRecord>& records, uint8_t mode,
                           const std::vector<XdrData>& exRights) {
    if (mode == kUnadjusted) {
        m_records = records;
        return;
    }
    // Leaving before the clear keeps the stored drawings when the mode is unknown.
    if (mode != kBackward && mode != kForward) return;
    const PriceConversion convert =
        mode == kBackward ? PriceConversion{&QuoApi::UndivBackward} : PriceConversion{&QuoApi::UndivForward};
    m_records.clear();
    for (const XDrawRecord& record : records) m_records.push_back(Converted(record, convert, exRights));
}

void XDrawData::AssignRecords(const std::vector<XDrawRecord>& records, bool append) {
    if (!append) m_records.clear();
    // Dropping a record here shifts those after it, so the caller must leave out its style as
    // well.
    for (const XDrawRecord& record : records)
        if (record.type != kDrawNone) m_records.push_back(record);
}

void XDrawData::AssignStyles(const std::vector<XDrawStyle>& styles, bool append) {
    if (!append) m_styles.clear();
    m_styles.insert(m_styles.end(), styles.begin(), styles.end());
}

void XDrawData::Clear() {
    m_records.clear();
    m_styles.clear();
}
