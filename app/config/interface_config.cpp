/*
 * Maps the interface record to Interface.xml and back. Elements with a single attribute are driven
 * by the table kSimple, which read_simple and simple_value both use; the nested groups have a
 * reader called from read_config and a matching part in write_sections. Load runs read_config once
 * per file on the same record, system before user, so the later file overrides element by element.
 * Names must agree between reader and writer, while the order of elements does not matter to the
 * reader. Text is converted between UTF-8 and code page 936 on the way, except StudyReview's
 * `code`.
 */
#include "app/config/interface_config.h"

#include "app/config/config_xml.h"

#include <algorithm>
#include <variant>

namespace {

namespace cx = config_xml;
using cx::pt::ptree;

constexpr const char* kFileName = "Interface.xml";

// The simple elements: one attribute each, in the order they are written.
using text_field = std::string CInterfaceConfig::*;
using int_field = int32_t CInterfaceConfig::*;
using flag_field = bool CInterfaceConfig::*;

// One row of the table. The kind of member pointer in `field` selects how the text is parsed and
// written, so a new simple setting needs a row and no further code.
struct simple_element {
    const char* element;
    const char* attribute;
    std::variant<text_field, int_field, flag_field> field;
    int32_t fallback;  // taken when the attribute is absent or not a number
    bool required;     // without the attribute the element is skipped
};

// For a flag, any fallback other than 0 means true. A text field does not use its fallback:
// without the attribute it becomes empty.
const simple_element kSimple[] = {
    {"ColorScheme", "N", &CInterfaceConfig::ColorScheme, 0, false},
    {"DiaryAutoSave", "V", &CInterfaceConfig::DiaryAutoSave, 0, false},
    {"MultiSymbolNum", "V", &CInterfaceConfig::MultiSymbolNum, 1, false},
    {"MinMultiSymbolNum", "V", &CInterfaceConfig::MinMultiSymbolNum, 1, false},
    {"MultiCycleNum", "V", &CInterfaceConfig::MultiCycleNum, 1, false},
    {"AutoCloseMarket", "V", &CInterfaceConfig::AutoCloseMarket, 1, false},
    {"MMSymbolSync", "V", &CInterfaceConfig::MMSymbolSync, 0, false},
    {"F10Mode", "V", &CInterfaceConfig::F10Mode, 0, false},
    {"Backup", "Prompt", &CInterfaceConfig::BackupPrompt, 0, false},
    {"SelfBlock", "AddFront", &CInterfaceConfig::SelfBlockAddFront, 0, true},
    {"Browser", "UseChrome", &CInterfaceConfig::UseChrome, 1, false},
    {"Login", "AutoLogin", &CInterfaceConfig::AutoLogin, 0, false},
    {"AutoPage", "AutoPageSecond", &CInterfaceConfig::AutoPageSecond, 5, false},
};

void read_simple(const simple_element& simple, const ptree& element, CInterfaceConfig& c) {
    // An element that is present but lacks its attribute still sets the member to its fallback, in
    // place of what the system file gave. To keep the earlier value the whole element must be
    // absent, or the row marked `required`.
    const auto text = cx::attribute(element, simple.attribute);
    if (const auto* field = std::get_if<text_field>(&simple.field)) {
        c.*(*field) = cx::to_gbk(text.value_or(std::string()));
    } else if (const auto* field = std::get_if<flag_field>(&simple.field)) {
        // Absent and unreadable end alike: for a row whose fallback is 1, both a missing attribute
        // and the text "yes" give true.
        c.*(*field) = (text ? cx::parse_bool(*text) : std::nullopt).value_or(simple.fallback != 0);
    } else {
        // A number outside 32 bits counts as unreadable too.
        const auto value = text ? cx::parse_number<int32_t>(*text) : std::nullopt;
        if (!value && simple.required) return;  // skipped: the elements after it are still read
        c.*std::get<int_field>(simple.field) = value.value_or(simple.fallback);
    }
}

std::string simple_value(const simple_element& simple, const CInterfaceConfig& c) {
    if (const auto* field = std::get_if<text_field>(&simple.field)) return cx::to_utf8(c.*(*field));
    if (const auto* field = std::get_if<flag_field>(&simple.field)) return cx::format_bool(c.*(*field));
    // With text and flag ruled out, the variant can hold only the number pointer, so this get does
    // not throw.
    return cx::format_int(c.*std::get<int_field>(simple.field));
}

// The text of a child element as a number; `fallback` when the child is absent or not a number.
template <typename T>
T child_number(const ptree& group, const char* name, T fallback) {
    const ptree* element = cx::child(group, name);
    return element ? cx::number_value<T>(*element, fallback) : fallback;
}

double child_double(const ptree& group, const char* name, double fallback) {
    const ptree* element = cx::child(group, name);
    // Text that is not a finite number counts as absent.
    return element ? cx::parse_double(element->data()).value_or(fallback) : fallback;
}

std::string child_text(const ptree& group, const char* name) {
    const ptree* element = cx::child(group, name);
    // The text is returned in UTF-8 as the file has it; callers that need code page 936 convert it
    // themselves.
    return element ? element->data() : std::string();
}

// A list element replaces its list: emptied, then filled in document order. A missing
// container leaves the list as it was.
void read_numbers(const ptree* container, const char* item, std::vector<int32_t>& list) {
    if (!container) return;
    list.clear();
    // An entry that is not a number becomes 0 instead of being dropped, so the entries after it
    // keep their positions.
    for (const auto& [name, element] : *container)
        if (name == item) list.push_back(cx::number_value<int32_t>(element, 0));
}

void read_texts(const ptree* container, std::vector<std::string>& list) {
    if (!container) return;
    list.clear();
    for (const auto& [name, element] : *container)
        if (name == "Item") list.push_back(cx::to_gbk(element.data()));
}

void read_symbols(const ptree* container, std::vector<symbol_info>& list) {
    if (!container) return;
    list.clear();
    for (const auto& [name, element] : *container)
        if (name == "Item")
            list.push_back(symbol_info{cx::number_attribute<uint8_t>(element, "SVCID", 0), cx::text_attribute(element, "CODE")});
}

// The scalars shared by the two review groups.
void read_review(const ptree& group, ReviewInput& g) {
    // Each scalar is assigned whether or not its child exists. A user group without "days"
    // therefore gives 500, even if the system file said 250: scalars are not merged between the
    // two files.
    g.histype = child_number<int32_t>(group, "histype", 5);
    g.divmode = child_number<int32_t>(group, "divmode", 1);
    g.start_date = child_number<int32_t>(group, "start_date", 0);
    g.end_date = child_number<int32_t>(group, "end_date", 0);
    g.days = child_number<int32_t>(group, "days", 500);
    g.fund = child_double(group, "fund", 1000000.0);
    g.rate = child_double(group, "rate", 0.0);
    g.futures_mode = child_number<int32_t>(group, "futures_mode", 1);
}

void read_study_review(const ptree& group, StudyReviewInput& r) {
    read_review(group, r);
    // Taken without conversion, and write_sections writes it the same way; the two must change
    // together.
    r.code = child_text(group, "code");
    r.svcid = child_number<int32_t>(group, "svcid", 0);
    r.study = cx::to_gbk(child_text(group, "study"));
}

void read_multi_study_review(const ptree& group, MultiStudyReviewInput& r) {
    read_review(group, r);
    r.folder = cx::to_gbk(child_text(group, "folder"));
    // Read as a number, so any value other than 0 is true, while the word "true" is not a number
    // and gives false.
    r.SimulatedBy1Min = child_number<int64_t>(group, "SimulatedBy1Min", 0) != 0;
    // Unlike the scalars, these two lists keep their earlier contents when their container is
    // missing.
    read_texts(cx::child(group, "Study"), r.Studies);
    read_symbols(cx::child(group, "Symbol"), r.Symbols);
}

void read_study_sel_symbol(const ptree& group, StudySelSymbolInput& s) {
    s.NoST = child_number<int32_t>(group, "NoST", 0);
    s.DrvmodeBackward = child_number<int32_t>(group, "DrvmodeBackward", 1);
    s.NoSuspension = child_number<int32_t>(group, "NoSuspension", 0);
    read_numbers(cx::child(group, "ItemData"), "I", s.Items);
    // read_texts leaves its list alone when the container is missing, so the names are emptied
    // here first. Otherwise a user file with two numbers and no "ItemName" would leave the system
    // file's names beside them.
    s.Names.clear();
    read_texts(cx::child(group, "ItemName"), s.Names);
}

// Walks the elements in document order, so a repeated element is applied again and the last one
// has the final word. Names it does not know are passed over without an error.
void read_config(const ptree& config, CInterfaceConfig& c) {
    for (const auto& child : config) {
        const std::string& name = child.first;
        const ptree& element = child.second;
        // The table is tried first; a name found there does not reach the branches for groups.
        const auto simple = std::find_if(std::begin(kSimple), std::end(kSimple),
                                         [&name](const simple_element& e) { return name == e.element; });
        if (simple != std::end(kSimple)) {
            read_simple(*simple, element, c);
        } else if (name == "StudyReview") {
            read_study_review(element, c.StudyReview);
        } else if (name == "MultiStudyReview") {
            read_multi_study_review(element, c.MultiStudyReview);
        } else if (name == "StudySelSymbol") {
            read_study_sel_symbol(element, c.StudySelSymbol);
        } else if (name == "YunSelSymbol") {
            // The same pairing as in read_study_sel_symbol: the numbers survive a missing
            // container, the names do not.
            read_numbers(cx::child(element, "ItemData"), "I", c.YunSelSymbolItems);
            c.YunSelSymbolNames.clear();
            read_texts(cx::child(element, "ItemName"), c.YunSelSymbolNames);
        } else if (name == "YunFilter") {
            read_numbers(cx::child(element, "ItemData"), "I", c.YunFilterItems);
            // Files written before the names were stored have none: their numbers alone count.
            c.YunFilterNames.clear();
            read_texts(cx::child(element, "ItemName"), c.YunFilterNames);
        } else if (name == "MultiSymbol") {
            // No emptying beforehand here or in the two branches below: a missing container keeps
            // the list from the earlier file.
            read_texts(cx::child(element, "Study"), c.MultiSymbolStudies);
        } else if (name == "MultiCycle") {
            read_numbers(cx::child(element, "HisType"), "Item", c.MultiCycleTypes);
            read_texts(cx::child(element, "Study"), c.MultiCycleStudies);
        } else if (name == "MultiMonitor") {
            read_numbers(cx::child(element, "SpType"), "Item", c.MultiMonitorTypes);
        }
    }
}

void write_numbers(ptree& container, const char* item, const std::vector<int32_t>& list) {
    // `item` has to be the name the reader looks for: "I" under "ItemData", "Item" under "HisType"
    // and "SpType". Entries under another name are skipped on reading.
    for (const int32_t v : list) cx::add_value(container, item, cx::format_int(v));
}

void write_texts(ptree& container, const std::vector<std::string>& list) {
    for (const std::string& text : list) cx::add_value(container, "Item", cx::to_utf8(text));
}

void write_review(ptree& group, const ReviewInput& g) {
    cx::add_value(group, "histype", cx::format_int(g.histype));
    cx::add_value(group, "divmode", cx::format_int(g.divmode));
    cx::add_value(group, "start_date", cx::format_int(g.start_date));
    cx::add_value(group, "end_date", cx::format_int(g.end_date));
    cx::add_value(group, "days", cx::format_int(g.days));
    cx::add_value(group, "fund", cx::format_double(g.fund));
    cx::add_value(group, "rate", cx::format_double(g.rate));
    cx::add_value(group, "futures_mode", cx::format_int(g.futures_mode));
}

// Containers are written even when their lists are empty. An empty "Study" in the user file
// empties the list at the next load, while leaving it out would let the system file's entries come
// back.
void write_sections(ptree& config, const CInterfaceConfig& c) {
    ptree& review = cx::add_element(config, "StudyReview");
    write_review(review, c.StudyReview);
    cx::add_value(review, "code", c.StudyReview.code);
    cx::add_value(review, "svcid", cx::format_int(c.StudyReview.svcid));
    cx::add_value(review, "study", cx::to_utf8(c.StudyReview.study));

    ptree& multi = cx::add_element(config, "MultiStudyReview");
    // Both review groups pass as their shared base, so the common scalars have one writer, the
    // counterpart of read_review.
    write_review(multi, c.MultiStudyReview);
    cx::add_value(multi, "folder", cx::to_utf8(c.MultiStudyReview.folder));
    // Written as a digit and not with format_bool, because the reader parses a number and would
    // take "true" for false.
    cx::add_value(multi, "SimulatedBy1Min", c.MultiStudyReview.SimulatedBy1Min ? "1" : "0");
    write_texts(cx::add_element(multi, "Study"), c.MultiStudyReview.Studies);
    ptree& symbols = cx::add_element(multi, "Symbol");
    for (const symbol_info& s : c.MultiStudyReview.Symbols) {
        ptree& item = cx::add_element(symbols, "Item");
        // Symbols are the one list stored as attributes; the names must match those in
        // read_symbols.
        cx::set_attribute(item, "CODE", cx::to_utf8(s.code));
        cx::set_attribute(item, "SVCID", cx::format_int(s.market));
    }

    ptree& sel = cx::add_element(config, "StudySelSymbol");
    cx::add_value(sel, "NoST", cx::format_int(c.StudySelSymbol.NoST));
    cx::add_value(sel, "DrvmodeBackward", cx::format_int(c.StudySelSymbol.DrvmodeBackward));
    cx::add_value(sel, "NoSuspension", cx::format_int(c.StudySelSymbol.NoSuspension));
    write_numbers(cx::add_element(sel, "ItemData"), "I", c.StudySelSymbol.Items);
    write_texts(cx::add_element(sel, "ItemName"), c.StudySelSymbol.Names);

    ptree& cloud = cx::add_element(config, "YunSelSymbol");
    write_numbers(cx::add_element(cloud, "ItemData"), "I", c.YunSelSymbolItems);
    write_texts(cx::add_element(cloud, "ItemName"), c.YunSelSymbolNames);
    ptree& filter = cx::add_element(config, "YunFilter");
    write_numbers(cx::add_element(filter, "ItemData"), "I", c.YunFilterItems);
    write_texts(cx::add_element(filter, "ItemName"), c.YunFilterNames);
    // The inner call makes the group and the outer one its container, giving "MultiSymbol" with
    // "Study" inside.
    write_texts(cx::add_element(cx::add_element(config, "MultiSymbol"), "Study"), c.MultiSymbolStudies);
    ptree& cycle = cx::add_element(config, "MultiCycle");
    write_numbers(cx::add_element(cycle, "HisType"), "Item", c.MultiCycleTypes);
    write_texts(cx::add_element(cycle, "Study"), c.MultiCycleStudies);
    write_numbers(cx::add_element(cx::add_element(config, "MultiMonitor"), "SpType"), "Item", c.MultiMonitorTypes);
}

}  // namespace

void CInterfaceConfig::Load() {
    // Nothing is reset here, so an element found in neither file leaves its members as they were;
    // defaults have to be in place before the call.
    cx::read_sys_then_user(kFileName, "CONFIG", [this](const ptree& config) { read_config(config, *this); });
}

bool CInterfaceConfig::Save() const {
    // The document is built afresh from the record, so elements of the old user file that
    // read_config does not know are dropped. As the merged values are written in full, a later
    // change to these settings in the system file no longer shows for this user.
    ptree doc;
    ptree& config = cx::add_element(doc, "CONFIG");
    for (const simple_element& simple : kSimple)
        cx::set_attribute(cx::add_element(config, simple.element), simple.attribute, simple_value(simple, *this));
    write_sections(config, *this);
    return cx::write_file(cx::user_file(kFileName), doc);
}
