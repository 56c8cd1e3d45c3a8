/*
 * Keeps the user's marks in a map by symbol, beside a list of recently used marks that are tied to
 * no symbol. Load fills both from one file, and SetMark is the single way into the map, for
 * loading as well as for edits. When the file exists but cannot be used, NoteUnreadFile either
 * moves it aside or blocks Save, so that the user's marks are not overwritten by an empty list.
 * The message for the user waits until TakeLoadProblem collects it.
 */
#include "app/config/symbol_mark_config.h"

#include "app/config/config_xml.h"
#include "base/common/xstr.h"
#include "base/faultlog.h"
#include "base/damaged_files.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace {

namespace cx = config_xml;
using cx::pt::ptree;

constexpr const char* kFileName = "SymbolMark.xml";
constexpr const wchar_t* kMarkSymbols = L"①②③④⑤⑥⑦⑧⑨ＡＢＤＳＶＺ";

SymbolMarkItem read_item(const ptree& element) {
    SymbolMarkItem item;
    item.Mark = cx::text_attribute(element, "Mark");
    item.Note = cx::text_attribute(element, "Note");
    item.Market = cx::number_attribute<uint8_t>(element, "SvcId", 0);
    item.Code = cx::text_attribute(element, "SymbolId");
    item.Color = cx::number_attribute<int32_t>(element, "Color", -1);
    return item;
}

void write_item(ptree& list, const SymbolMarkItem& item) {
    ptree& element = cx::add_element(list, "Item");
    cx::set_attribute(element, "Mark", cx::to_utf8(item.Mark));
    cx::set_attribute(element, "Note", cx::to_utf8(item.Note));
    // Recent marks have no code, so both symbol attributes are left out; read_item then gives
    // market 0 and an empty code again.
    if (!item.Code.empty()) {
        cx::set_attribute(element, "SvcId", cx::format_int(item.Market));
        cx::set_attribute(element, "SymbolId", cx::to_utf8(item.Code));
    }
    cx::set_attribute(element, "Color", cx::format_int(item.Color));
}

}  // namespace

bool CSymbolMarkConfig::Load() {
    m_marks.clear();
    m_lastMarks.clear();
    m_markItems.clear();
    for (const wchar_t* c = kMarkSymbols; *c; ++c) {
        SymbolMarkItem item;
        // Each character of the string becomes an entry of its own, with no note, symbol or
        // colour.
        item.Mark = XStr::UNC2ASC(CString(c, 1));
        m_markItems.push_back(std::move(item));
    }
    ptree doc;
    const std::string path = cx::user_file(kFileName);
    const cx::read_result read = cx::read_file(path, doc);
    if (read != cx::read_result::ok) {
        NoteUnreadFile(path, read == cx::read_result::malformed);
        return false;
    }
    const ptree* config = cx::child(doc, "CONFIG");
    if (!config || config->empty()) return false;
    const ptree* marks = cx::child(*config, "SymbolMark");
    if (!marks) return false;
    for (const auto& [name, element] : *marks) {
        if (name != "Item") continue;
        const SymbolMarkItem item = read_item(element);
        // Passing false keeps the recent list out of it, since that list is read from its own
        // element below. If a symbol occurs twice, the later item wins.
        if (!item.Mark.empty()) SetMark(item, false);
    }
    const ptree* last = cx::child(*config, "LastMark");
    if (!last) return false;
    // Read whole: the limit applies when a mark is set.
    for (const auto& [name, element] : *last) {
        if (name != "Item") continue;
        SymbolMarkItem item = read_item(element);
        if (!item.Mark.empty()) m_lastMarks.push_back(std::move(item));
    }
    return true;
}

void CSymbolMarkConfig::NoteUnreadFile(const std::string& path, bool malformed) {
    std::error_code error;
    // When the check itself fails, the file is taken to exist, so doubt leads to keeping it rather
    // than to writing over it.
    const bool exists = std::filesystem::exists(path, error) || error;
    if (!exists) return;
    // Only a file that was read and is not XML is moved; anything else that exists is kept.
    if (malformed && std::filesystem::is_regular_file(path, error)) {
        const std::string kept = qen::damaged::set_aside(path, qen::damaged::keep::move, qen::damaged::notice::by_caller);
        // After a successful move m_keepFile stays false, and Save may create a new file under the
        // old name. An empty result falls through to the branch that blocks saving.
        if (!kept.empty()) {
            m_loadProblem = XStr::UTF82GBK("文件格式错误 SymbolMark.xml，已改名为 " +
                                           std::filesystem::path(kept).filename().string());
            return;
        }
    }
    // Nothing in the class resets this flag, so even a later Load that succeeds does not allow
    // Save again on this object.
    m_keepFile = true;
    m_loadProblem = XStr::UTF82GBK("无法读取 SymbolMark.xml，本次运行不会改写它");
    qen::log::fault("cannot read mark file %s: it is not written this run", path.c_str());
}

// The exchange leaves an empty string behind, so a problem is reported once.
std::string CSymbolMarkConfig::TakeLoadProblem() { return std::exchange(m_loadProblem, {}); }

bool CSymbolMarkConfig::FindMark(const symbol_info& symbol, SymbolMarkItem& item) const {
    const auto found = m_marks.find(symbol);
    if (found == m_marks.end()) return false;
    item = found->second;
    return true;
}

void CSymbolMarkConfig::SetMark(const SymbolMarkItem& item, bool remember) {
    const symbol_info key{item.Market, item.Code};
    // Returns before the recent list is touched: removing a symbol's mark leaves its text among
    // the recent ones.
    if (item.Mark.empty()) {
        m_marks.erase(key);
        return;
    }
    m_marks[key] = item;
    if (!remember) return;
    // Recent marks are told apart by text alone. With A, B in the list, setting B in a new colour
    // recolours it and the order stays A, B.
    const auto same = std::find_if(m_lastMarks.begin(), m_lastMarks.end(), [&](const SymbolMarkItem& last) { return last.Mark == item.Mark; });
    if (same != m_lastMarks.end()) {
        same->Note = item.Note;
        same->Color = item.Color;
        return;
    }
    // Market and code are deliberately not copied, because a recent mark stands for no particular
    // symbol.
    SymbolMarkItem recent;
    recent.Mark = item.Mark;
    recent.Note = item.Note;
    recent.Color = item.Color;
    m_lastMarks.insert(m_lastMarks.begin(), std::move(recent));
    // The oldest entries sit at the end and are cut off. A list of 14 read from the file grows to
    // 15 with a new text and is then cut to 10.
    if (m_lastMarks.size() > kMaxLastMarks) m_lastMarks.resize(kMaxLastMarks);
}

bool CSymbolMarkConfig::Save() const {
    if (m_keepFile) return false;
    ptree doc;
    ptree& config = cx::add_element(doc, "CONFIG");
    ptree& marks = cx::add_element(config, "SymbolMark");
    for (const auto& [symbol, item] : m_marks) write_item(marks, item);
    ptree& last = cx::add_element(config, "LastMark");
    for (const SymbolMarkItem& item : m_lastMarks) write_item(last, item);
    return cx::write_file(cx::user_file(kFileName), doc);
}
