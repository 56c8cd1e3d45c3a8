// The alert engine's two files in the user folder. Alert.xml: the setting, the watched symbols
// with their limits and the formula conditions; ComboAlert.xml: the combinations. Neither has a
// root element. A file is read whole before any list changes, and written through a temporary
// file that replaces it only once complete.
#include "app/alerts/tas_alerter.h"
#include "app/alerts/tas_study_params.h"
#include "app/alerts/tas_ta_study.h"
#include "app/config/config_xml.h"
#include "app/shell/program_log.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "dmc/QuoApi.h"
#include "base/damaged_files.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace cx = config_xml;
namespace pt = boost::property_tree;

namespace {

using guard = qen::lock::scoped_lock;

constexpr const char* kAlertFile = "Alert.xml";
constexpr const char* kComboFile = "ComboAlert.xml";

std::string UserFile(const char* name) { return XPath::CombinePath(XPath::GetUserPath(), name); }

// Floats and doubles in their shortest form that reads back to the same value.
template <class T>
std::string Exact(T value)
{
    // The shortest form of a double takes at most 24 characters, so the buffer always suffices.
    // to_chars writes no terminator, hence the string is cut at the returned end.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof(buffer), value).ptr;
    return std::string(buffer, end);
}

// Missing or unparsable text gives 0, the value WriteSymbol treats as "no limit set".
float FloatAttribute(const pt::ptree& element, const char* name)
{
    const auto text = cx::attribute(element, name);
    const auto value = text ? cx::parse_double(*text) : std::nullopt;
    return value ? static_cast<float>(*value) : 0.0f;
}

// The attribute names are the file format: ReadFormulas looks up the same ones, so renaming one
// here loses that value from files already written.
void WriteFormula(pt::ptree& parent, const TAS_TAStudy& f)
{
    pt::ptree& e = cx::add_element(parent, "Formula");
    cx::set_attribute(e, "N", cx::to_utf8(f.GetName()));
    cx::set_attribute(e, "P", FormatStudyParams(f.GetParams()));
    cx::set_attribute(e, "C", cx::format_int(f.GetHisType()));
    cx::set_attribute(e, "D", cx::format_int(f.GetDays()));
    cx::set_attribute(e, "T", cx::format_int(f.GetCalcType()));
    cx::set_attribute(e, "ACT", f.IsEnabled() ? "1" : "0");
}

// The formula conditions among the list; others are not stored.
void WriteFormulas(pt::ptree& parent, const std::vector<TAS_StudyPtr>& conditions)
{
    // ReadFormulas rebuilds each entry as a TAS_TAStudy of kind kStudyKindFormula, so a condition
    // of another kind or class would not come back as what it was.
    for (const TAS_StudyPtr& c : conditions)
        if (c && c->GetType() == kStudyKindFormula)
            if (const auto* f = dynamic_cast<const TAS_TAStudy*>(c.get())) WriteFormula(parent, *f);
}

// The `Formula` children of an element, those with a name.
std::vector<TAS_StudyPtr> ReadFormulas(const pt::ptree& parent)
{
    std::vector<TAS_StudyPtr> out;
    for (const auto& [key, e] : parent) {
        if (key != "Formula") continue;
        const std::string name = cx::text_attribute(e, "N");
        if (name.empty()) continue;
        // Absent attributes take the defaults below, so an element with only a name becomes an
        // enabled condition. File order is kept, and so are duplicates.
        auto f = std::make_shared<TAS_TAStudy>(name, kStudyKindFormula);
        f->SetParams(ParseStudyParams(cx::raw_attribute(e, "P")));
        f->SetHisType(cx::number_attribute<uint16_t>(e, "C", 6));
        f->SetDays(cx::number_attribute<int32_t>(e, "D", 1));
        f->SetCalcType(cx::number_attribute<int32_t>(e, "T", 1));
        f->SetEnabled(cx::number_attribute<int64_t>(e, "ACT", 1) != 0);
        out.push_back(std::move(f));
    }
    return out;
}

// A limit of 0 means none and is left out, and a price's hint goes with its price. With up_price
// 12.5, up_hint 2 and down_price 0 the element gets PU="12.5" and PUT="2" but neither PD nor PDT;
// ReadSymbol then gives 0 for both down values, so a hint without a price is not kept.
void WriteSymbol(pt::ptree& parent, const TAS_AlertSymbol& s)
{
    pt::ptree& e = cx::add_element(parent, "Symbol");
    cx::set_attribute(e, "S", cx::format_int(s.symbol.market));
    cx::set_attribute(e, "C", s.symbol.code);
    if (s.up_price != 0) {
        cx::set_attribute(e, "PU", Exact(s.up_price));
        cx::set_attribute(e, "PUT", cx::format_int(s.up_hint));
    }
    if (s.down_price != 0) {
        cx::set_attribute(e, "PD", Exact(s.down_price));
        cx::set_attribute(e, "PDT", cx::format_int(s.down_hint));
    }
    if (s.change_limit != 0) cx::set_attribute(e, "NCP", Exact(s.change_limit));
    if (s.turnover_limit != 0) cx::set_attribute(e, "VR", Exact(s.turnover_limit));
}

TAS_AlertSymbolPtr ReadSymbol(const pt::ptree& e)
{
    auto s = std::make_shared<TAS_AlertSymbol>();
    s->symbol.market = cx::number_attribute<uint8_t>(e, "S", 0);
    s->symbol.code = cx::text_attribute(e, "C");
    // Name and digits are not in the file; they are looked up by symbol, which therefore has to be
    // filled in first.
    s->name = QuoApi::GetSymbolName(s->symbol);
    s->digits = QuoApi::GetSymbolPriceDigit(s->symbol);
    s->up_price = FloatAttribute(e, "PU");
    s->up_hint = cx::number_attribute<uint8_t>(e, "PUT", 0);
    s->down_price = FloatAttribute(e, "PD");
    s->down_hint = cx::number_attribute<uint8_t>(e, "PDT", 0);
    s->change_limit = FloatAttribute(e, "NCP");
    s->turnover_limit = FloatAttribute(e, "VR");
    return s;
}

// A file that parses but holds stray text or none of its elements is not one of ours either.
bool LooksDamaged(const pt::ptree& doc, std::initializer_list<const char*> elements)
{
    // With no root element, text outside the elements ends up in the document's own data. One
    // known element is enough to pass, but a document with none fails, which is why ReadWhole
    // returns early for a missing file.
    if (doc.data().find_first_not_of(" \t\r\n") != std::string::npos) return true;
    for (const char* name : elements)
        if (cx::child(doc, name)) return false;
    return true;
}

// Keeps a copy of a damaged file beside it and says so; the file itself is left as it is.
std::string KeepDamaged(const std::string& path)
{
    // An empty result means no copy was kept; the log then says so and the message drops its
    // second line.
    const std::string copy = qen::damaged::set_aside(path, qen::damaged::keep::copy, qen::damaged::notice::by_caller);
    velmor::WriteProgramLog("alert file " + path + " is damaged and was not read; " +
                            (copy.empty() ? "no copy could be kept" : "a copy is kept as " + copy));
    return qen::text::wide_to_gbk(L"预警文件已损坏，未能读取：") + path +
           (copy.empty() ? std::string() : qen::text::wide_to_gbk(L"\n原文件已另存为：") + copy);
}

// Reads the file; false (with the message) when it is damaged. A missing file is no error and
// leaves `doc` empty.
bool ReadWhole(const std::string& path, pt::ptree& doc, std::initializer_list<const char*> elements,
               std::string& message)
{
    const cx::read_result r = cx::read_file(path, doc);
    if (r == cx::read_result::missing) {
        doc.clear();
        return true;
    }
    if (r == cx::read_result::malformed || LooksDamaged(doc, elements)) {
        // Appended, not assigned: Load passes one string through both files, so two damaged files
        // give two messages on separate lines.
        message += (message.empty() ? "" : "\n") + KeepDamaged(path);
        return false;
    }
    return true;
}

}  // namespace

// Both documents are built under one hold of the lock, so they show the same state of the lists.
// The lock is released before the files are written and taken again only to store the message, so
// disk access does not hold up other users of the lists.
bool TAS_Alerter::Save()
{
    pt::ptree alerts;
    pt::ptree combos;
    {
        guard g(m_lock);
        pt::ptree& setting = cx::add_element(alerts, "Setting");
        pt::ptree& sound = cx::add_element(setting, "Sound");
        cx::set_attribute(sound, "M", cx::format_int(m_setting->M));
        cx::set_attribute(sound, "F", cx::to_utf8(m_setting->F));
        cx::set_attribute(cx::add_element(setting, "Tip"), "S", cx::format_int(m_setting->S));
        pt::ptree& symbols = cx::add_element(alerts, "Symbols");
        for (const TAS_AlertSymbolPtr& s : m_symbols) WriteSymbol(symbols, *s);
        WriteFormulas(cx::add_element(alerts, "Formulas"), m_formulas);

        pt::ptree& items = cx::add_element(combos, "Items");
        // Goes by m_comboNames because the map is sorted by name; walking the map would lose the
        // order of the combinations.
        for (const std::string& name : m_comboNames) {
            const auto it = m_combos.find(name);
            if (it == m_combos.end()) continue;
            pt::ptree& item = cx::add_element(items, "Item");
            cx::set_attribute(item, "Name", cx::to_utf8(name));
            WriteFormulas(item, it->second);
        }
    }
    std::string message;
    bool ok = true;
    for (const auto& [name, doc] : {std::pair{kAlertFile, &alerts}, std::pair{kComboFile, &combos}}) {
        const std::string path = UserFile(name);
        // One file failing does not keep the other from being tried.
        if (cx::write_file(path, *doc)) continue;
        ok = false;
        message += qen::text::wide_to_gbk(L"预警文件保存失败：") + path + "\n";
        velmor::WriteProgramLog("alert file " + path + " could not be written; the old file stays");
    }
    guard g(m_lock);
    // Assigned even when empty, so a successful save clears the message of an earlier failure.
    m_fileMessage = message;
    return ok;
}

bool TAS_Alerter::Load()
{
    std::string message;
    // Each result is kept in a variable before they are combined; calling both loaders inside the
    // && would skip the combinations whenever the alert file is damaged.
    const bool alerts = LoadAlertFile(message);
    const bool combos = LoadComboFile(message);
    guard g(m_lock);
    m_fileMessage = message;
    return alerts && combos;
}

// Everything is parsed into locals first and moved into the members under the lock. A damaged file
// returns before that, leaving the current lists untouched; a missing file goes through with an
// empty document, so the lists become empty while the setting keeps its values.
bool TAS_Alerter::LoadAlertFile(std::string& message)
{
    pt::ptree doc;
    if (!ReadWhole(UserFile(kAlertFile), doc, {"Setting", "Symbols", "Formulas"}, message)) return false;
    // What is missing stays empty, and what follows a missing element is not read.
    std::vector<TAS_AlertSymbolPtr> symbols;
    std::vector<TAS_StudyPtr> formulas;
    // Each pointer depends on the one before: a file with Setting and Formulas but no Symbols
    // loads neither symbols nor formulas.
    const pt::ptree* setting = cx::child(doc, "Setting");
    const pt::ptree* symbol_list = setting ? cx::child(doc, "Symbols") : nullptr;
    const pt::ptree* formula_list = symbol_list ? cx::child(doc, "Formulas") : nullptr;
    if (symbol_list)
        for (const auto& [key, e] : *symbol_list)
            if (key == "Symbol") symbols.push_back(ReadSymbol(e));
    if (formula_list) formulas = ReadFormulas(*formula_list);

    guard g(m_lock);
    // The existing setting object is changed in place, not replaced. A Sound or Tip element that
    // is absent leaves its fields alone, but one lacking an attribute resets that field to 0 or
    // empty text.
    if (setting) {
        for (const auto& [key, e] : *setting) {
            if (key == "Sound") {
                m_setting->M = cx::number_attribute<int32_t>(e, "M", 0);
                m_setting->F = cx::text_attribute(e, "F");
            } else if (key == "Tip") {
                m_setting->S = cx::number_attribute<int32_t>(e, "S", 0);
            }
        }
    }
    m_formulas = std::move(formulas);
    m_symbols = std::move(symbols);
    // Needs the new symbols in place and m_lock held.
    ReindexLocked();
    // The request state belonged to the replaced list, so it starts over.
    m_lastRequest.clear();
    m_cursor = 0;
    return true;
}

// As with the alert file, damage leaves the current combinations alone and a missing file empties
// them.
bool TAS_Alerter::LoadComboFile(std::string& message)
{
    pt::ptree doc;
    if (!ReadWhole(UserFile(kComboFile), doc, {"Items"}, message)) return false;
    std::vector<std::string> names;
    std::map<std::string, std::vector<TAS_StudyPtr>> combos;
    if (const pt::ptree* items = cx::child(doc, "Items")) {
        for (const auto& [key, e] : *items) {
            if (key != "Item") continue;
            const std::string name = cx::text_attribute(e, "Name");
            if (name.empty()) continue;
            // Tested before combos[name] below, which creates the entry. A repeated name keeps its
            // first position but takes the last element's formulas: items A, B, A give the names
            // A, B, with A holding the formulas of the third item.
            if (combos.find(name) == combos.end()) names.push_back(name);
            combos[name] = ReadFormulas(e);
        }
    }
    guard g(m_lock);
    m_comboNames = std::move(names);
    m_combos = std::move(combos);
    return true;
}
