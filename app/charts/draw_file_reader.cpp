// Reading the drawings file. Attributes that are missing or not numbers take their defaults; an
// anchor whose date-time is not 15 characters long, or that has no price, is skipped.
#include "app/charts/draw_file.h"

#include "app/charts/draw_file_text.h"
#include "app/config/config_xml.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

namespace pt = boost::property_tree;
using config_xml::number_attribute;
using config_xml::raw_attribute;

constexpr size_t kDateTimeLength = 15;  // "yyyymmdd hhmmss"

// The decimal digits of the field up to its first non-digit.
unsigned LeadingNumber(std::string_view field) {
    unsigned value = 0;
    for (const char c : field) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

// Read by position, whatever the characters are.
qen::xdatetime AnchorTime(std::string_view text) {
    qen::xdatetime time;
    time.set_datetime(static_cast<uint16_t>(LeadingNumber(text.substr(0, 4))),
                      static_cast<uint8_t>(LeadingNumber(text.substr(4, 2))),
                      static_cast<uint8_t>(LeadingNumber(text.substr(6, 2))),
                      static_cast<uint8_t>(LeadingNumber(text.substr(9, 2))),
                      static_cast<uint8_t>(LeadingNumber(text.substr(11, 2))),
                      static_cast<uint8_t>(LeadingNumber(text.substr(13, 2))));
    return time;
}

// The number the text starts with (after blanks); 0 when it starts with none.
float LeadingPrice(const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin != end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    float price = 0;
    if (std::from_chars(begin, end, price).ec != std::errc()) return 0;
    return price;
}

void ReadLineChildren(const pt::ptree& line, XDrawRecord& record) {
    size_t filled = 0;
    for (const auto& [name, child] : line) {
        if (name == "VAL") {
            const std::string time = raw_attribute(child, "D"), price = raw_attribute(child, "V");
            if (time.size() != kDateTimeLength || price.empty() || filled >= XDrawRecord::kMaxAnchors) continue;
            record.anchors[filled] = AnchorTime(time);
            record.prices[filled] = LeadingPrice(price);
            ++filled;
        } else if (name == "TXT") {
            const std::string attribute = raw_attribute(child, "D");
            record.text = DrawingText(attribute.empty() ? child.data() : attribute);
        }
    }
}

// One drawing and its style; false for a line that holds no drawing (type 0), whose style goes
// with it so that the styles of the drawings after it stay theirs.
bool ReadLine(const pt::ptree& line, XDrawRecord& record, XDrawStyle& style) {
    record.type = number_attribute<int32_t>(line, "Dty", 0);
    if (record.type == kDrawNone) return false;
    record.historyType = static_cast<uint16_t>(number_attribute<int64_t>(line, "HisType", 0));
    const auto points = static_cast<uint8_t>(number_attribute<int64_t>(line, "Pa", 0));
    record.pointCount = std::min<uint8_t>(points, XDrawRecord::kMaxAnchors);
    const uint32_t color = number_attribute<uint32_t>(line, "Clr", 0);
    record.reserved = static_cast<int32_t>(color);
    style.Clr = static_cast<int32_t>(color);
    style.Sty = number_attribute<int32_t>(line, "Sty", 0);
    style.Wid = number_attribute<int32_t>(line, "Wid", 1);
    style.Ft = number_attribute<int32_t>(line, "Ft", 12);
    style.HorExtend = number_attribute<int32_t>(line, "HorExtend", 0);
    style.VerExtend = number_attribute<int32_t>(line, "VerExtend", 0);
    ReadLineChildren(line, record);
    return true;
}

void ReadSet(const pt::ptree& element, XDrawSets& sets) {
    const symbol_info symbol{static_cast<uint8_t>(number_attribute<int64_t>(element, "Mkt", 0)),
                             DrawingText(raw_attribute(element, "C"))};
    const auto historyType = static_cast<uint16_t>(number_attribute<int64_t>(element, "Ty", 0));
    auto set = std::make_shared<XDrawData>(symbol, historyType, DrawingText(raw_attribute(element, "N")));
    std::vector<XDrawRecord> records;
    std::vector<XDrawStyle> styles;
    for (const auto& [name, child] : element) {
        if (name != "LINE") continue;
        XDrawRecord record;
        XDrawStyle style;
        if (!ReadLine(child, record, style)) continue;
        records.push_back(std::move(record));
        styles.push_back(style);
    }
    set->AssignRecords(records, false);
    set->AssignStyles(styles, false);
    // A later set of the same key replaces an earlier one.
    if (!set->IsEmpty()) sets[DrawSetKey(symbol, historyType, set->GetName())] = std::move(set);
}

}  // namespace

XDrawFile::Result ReadDrawFile(const std::string& path, XDrawFile& out) {
    out = XDrawFile();
    pt::ptree doc;
    const auto read = config_xml::read_file(path, doc);
    if (read == config_xml::read_result::missing) return XDrawFile::kMissing;
    const pt::ptree* root = read == config_xml::read_result::ok ? config_xml::child(doc, "DRAW_V2") : nullptr;
    if (!root) return XDrawFile::kMalformed;
    out.version = raw_attribute(*root, "V");
    out.unversioned = out.version.empty();
    for (const auto& [name, child] : *root)
        if (name == "SYM") ReadSet(child, out.sets);
    return XDrawFile::kRead;
}
