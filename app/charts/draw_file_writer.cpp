// Writing the drawings file: built in memory line by line (each ending in one line feed but the
// last) and written in one piece by the store.
#include "app/charts/draw_file.h"

#include "app/charts/draw_file_text.h"
#include "base/strutil.h"

#include <charconv>

namespace {

constexpr const char* kIndentSet = "  ";
constexpr const char* kIndentLine = "    ";
constexpr const char* kIndentValue = "      ";

void AppendNumber(std::string& out, long long value) {
    // A long long takes at most 20 characters with its sign, so the buffer always suffices and the
    // error needs no check.
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

// At least `width` digits, zero-padded (as "%0*d").
void AppendPadded(std::string& out, uint32_t value, size_t width) {
    // Zeros only fill up to `width`: 93000 at width 6 becomes 093000, while a longer number is
    // kept whole.
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    const size_t length = static_cast<size_t>(end - digits);
    if (length < width) out.append(width - length, '0');
    out.append(digits, length);
}

void AppendAttribute(std::string& out, const char* name, long long value) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendNumber(out, value);
    out += '"';
}

// The value goes in as it stands, so the caller must have XML-encoded it; a raw quote would end
// the attribute early.
void AppendAttribute(std::string& out, const char* name, const std::string& value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += value;
    out += '"';
}

// "%.5f" of the float, whatever the process's locale.
void AppendPrice(std::string& out, float price) {
    // The largest float has 39 digits before the point, which fits with its sign and five
    // decimals; an error would append nothing.
    char digits[64];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, price, std::chars_format::fixed, 5);
    out.append(digits, error == std::errc() ? end : digits);
}

// The text in CDATA; an end marker inside it is split over two sections.
void AppendCdata(std::string& out, const std::string& text) {
    out += "<![CDATA[";
    // For a]]>b the first section holds a]] and the second >b, which a reader joins back to the
    // original.
    if (text.find("]]>") == std::string::npos) out += text;
    else out += qen::str::replace(text.c_str(), "]]>", "]]]]><![CDATA[>");
    out += "]]>";
}

// The attribute names must match those ReadLine asks for: a name changed on one side reads back as
// its default without an error.
void WriteRecord(std::string& out, const XDrawRecord& record, const XDrawStyle& style) {
    out += kIndentLine;
    out += "<LINE";
    AppendAttribute(out, "Dty", record.type);
    AppendAttribute(out, "HisType", record.historyType);
    AppendAttribute(out, "Pa", record.pointCount);
    // Written unsigned because the reader parses it as uint32_t: a stored -1 goes out as
    // 4294967295.
    AppendAttribute(out, "Clr", static_cast<uint32_t>(style.Clr));
    AppendAttribute(out, "Sty", style.Sty);
    AppendAttribute(out, "Wid", style.Wid);
    AppendAttribute(out, "Ft", style.Ft);
    AppendAttribute(out, "HorExtend", style.HorExtend);
    AppendAttribute(out, "VerExtend", style.VerExtend);
    out += ">\n";
    for (int i = 0; i < record.pointCount && i < XDrawRecord::kMaxAnchors; ++i) {
        const size_t k = static_cast<size_t>(i);
        out += kIndentValue;
        out += "<VAL D=\"";
        // Eight digits, a blank and six digits make the 15 characters the reader requires; it
        // skips an anchor of any other length.
        AppendPadded(out, record.anchors[k].get_date().get_date(), 8);
        out += ' ';
        AppendPadded(out, record.anchors[k].get_time().get_time(), 6);
        out += "\" V=\"";
        AppendPrice(out, record.prices[k]);
        out += "\"/>\n";
    }
    if (!record.text.empty()) {
        out += kIndentValue;
        out += "<TXT>";
        // FileText must run before the split: dropping a control character from between ]] and >
        // afterwards would create a new end marker.
        AppendCdata(out, FileText(record.text));
        out += "</TXT>\n";
    }
    out += kIndentLine;
    out += "</LINE>\n";
}

void WriteSet(std::string& out, const XDrawData& set) {
    out += kIndentSet;
    out += "<SYM";
    AppendAttribute(out, "Mkt", set.GetSymbol().market);
    AppendAttribute(out, "C", qen::str::xml_encode(FileText(set.GetCode()).c_str()));
    AppendAttribute(out, "Ty", set.GetHistoryType());
    AppendAttribute(out, "N", qen::str::xml_encode(FileText(set.GetName()).c_str()));
    out += ">\n";
    const auto& records = set.Records();
    const auto& styles = set.Styles();
    // The users keep one style per record; one missing is written as the default style.
    const XDrawStyle fallback;
    for (size_t i = 0; i < records.size(); ++i) WriteRecord(out, records[i], i < styles.size() ? styles[i] : fallback);
    out += kIndentSet;
    out += "</SYM>\n";
}

}  // namespace

// Market 1, code 600000, period 101 and no name give 01-600000-101; the map holds one set per key.
std::string DrawSetKey(const symbol_info& symbol, uint16_t historyType, const std::string& name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string key;
    key.reserve(symbol.code.size() + name.size() + 12);
    key += kHex[symbol.market >> 4];
    key += kHex[symbol.market & 0x0F];
    key += '-';
    key += symbol.code;
    key += '-';
    AppendNumber(key, historyType);
    if (!name.empty()) {
        key += '-';
        key += name;
    }
    return key;
}

std::string WriteDrawFile(const XDrawSets& sets) {
    // About 140 bytes a drawing and 40 an anchor: one allocation for most files.
    size_t estimate = 64;
    // One set of two drawings reserves 64 + 80 + 2 * 260 = 664 bytes; a low guess only costs a
    // reallocation.
    for (const auto& [key, set] : sets)
        if (set) estimate += 80 + set->Records().size() * (140 + 3 * 40);
    std::string out;
    out.reserve(estimate);
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DRAW_V2 V=\"1.0\">\n";
    // A set with no styles at all is left out, so WriteSet's default style only fills in for a
    // list that is too short.
    for (const auto& [key, set] : sets)
        if (set && !set->IsEmpty() && !set->Styles().empty()) WriteSet(out, *set);
    out += "</DRAW_V2>";
    return out;
}
