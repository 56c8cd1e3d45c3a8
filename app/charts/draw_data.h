// One drawing set of the store: the drawings of one symbol, period and pane, with one style per
// drawing. The anchor prices of a main-pane set are kept unadjusted; callers read and write them
// in the price-adjustment mode they show.
#pragma once

#include "app/charts/draw_record.h"
#include "base/symbol_info.h"
#include "quote/series/q_dividen.h"

#include <cstdint>
#include <string>
#include <vector>

class XDrawData {
public:
    // Price-adjustment modes (the mode byte of DividenMode).
    enum Mode : uint8_t { kUnadjusted = 0, kBackward = 1, kForward = 2 };

    XDrawData() = default;
    XDrawData(const symbol_info& symbol, uint16_t historyType, std::string name)
        : m_symbol(symbol), m_historyType(historyType), m_name(std::move(name)) {}

    const symbol_info& GetSymbol() const { return m_symbol; }
    const std::string& GetCode() const { return m_symbol.code; }
    uint16_t GetHistoryType() const { return m_historyType; }
    const std::string& GetName() const { return m_name; }
    bool IsEmpty() const { return m_records.empty(); }

    // The records with their stored prices.
    void GetRecords(std::vector<XDrawRecord>& out) const { out = m_records; }
    // Mode 0: as stored. Modes 1 and 2: appended to `out` with the filled anchors' prices
    // adjusted backward or forward by the symbol's ex-rights records. Other modes: nothing.
    void GetRecords(std::vector<XDrawRecord>& out, uint8_t mode, const std::vector<XdrData>& exRights) const;
    // The inverse: mode 0 stores the records as they are; modes 1 and 2 store them with the
    // filled anchors' prices brought back to unadjusted. Other modes change nothing.
    void SetRecords(const std::vector<XDrawRecord>& records, uint8_t mode, const std::vector<XdrData>& exRights);
    // Every record but those of type 0 (no drawing), after the set's own unless appending.
    void AssignRecords(const std::vector<XDrawRecord>& records, bool append);
    void GetStyles(std::vector<XDrawStyle>& out) const { out = m_styles; }
    void AssignStyles(const std::vector<XDrawStyle>& styles, bool append);
    void Clear();

    // The store's reading and writing.
    const std::vector<XDrawRecord>& Records() const { return m_records; }
    const std::vector<XDrawStyle>& Styles() const { return m_styles; }

private:
    symbol_info m_symbol;
    uint16_t m_historyType = 0;
    std::string m_name;
    std::vector<XDrawRecord> m_records;
    std::vector<XDrawStyle> m_styles;
};
