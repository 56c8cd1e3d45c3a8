// The store's per-formula user settings: parameter sets by usage key and set id, hidden output
// lines, and show/hide schemes.
#include "app/formulas/store/formula_store.h"

#include "app/formulas/store/taf_file.h"
#include "base/damaged_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using Lock = qen::lock::scoped_lock;

constexpr struct {
    uint32_t usage;
    const char* prefix;
} kUsageKeys[] = {{kUsageKLine, "TA_"}, {kUsageIntraday, "MIN_"}, {kUsageSelect, "SEL_"}, {kUsageAlert, "ALT_"},
                  {kUsageTagging, "TAG_"}};

}  // namespace

// The first match in table order wins when several bits are set: kUsageSelect | kUsageAlert with
// the name MA gives SEL_MA. No known bit gives an empty key.
std::string TAF_Manager::GetParamKey(const std::string& name, uint32_t usage)
{
    for (const auto& k : kUsageKeys)
        if (usage & k.usage) return k.prefix + name;
    return {};
}

bool TAF_Manager::GetStudyParams(const std::string& name, uint32_t usage, std::vector<double>& out, uint16_t id)
{
    out.clear();
    TAF_StudyPtr study;
    if (!FindStudy(name, study)) return false;
    const std::string key = GetParamKey(name, usage);
    {
        Lock hold(m_lock);
        if (auto it = m_params.find(key); it != m_params.end()) {
            const TAF_ParamSet* chosen = nullptr;
            for (const TAF_ParamSet& set : it->second)
                if (set.id == id) chosen = &set;
            // Set 0 stands in for an id that has no set of its own.
            if (!chosen)
                for (const TAF_ParamSet& set : it->second)
                    if (set.id == 0) chosen = &set;
            // A stored set must fit the formula as it is now: two saved values for a formula with
            // three parameters are passed over and the defaults are returned.
            if (chosen && chosen->values.size() == study->params.size()) {
                out = chosen->values;
                return true;
            }
        }
    }
    for (const TAF_StudyParam& p : study->params) out.push_back(p.defaultValue);
    return true;
}

bool TAF_Manager::SetParams(const std::string& name, uint32_t usage, const std::vector<double>& values, uint16_t id)
{
    // No values means back to the defaults. With id 0 this drops the other sets of the key too, as
    // ResetParams does.
    if (values.empty()) {
        ResetParams(name, usage, id);
        return true;
    }
    const std::string key = GetParamKey(name, usage);
    Lock hold(m_lock);
    std::vector<TAF_ParamSet>& sets = m_params[key];
    for (TAF_ParamSet& set : sets) {
        if (set.id == id) {
            set.values = values;
            return true;
        }
    }
    sets.push_back({key, id, values});
    return true;
}

// Works on every usage in the mask, where SetParams writes a single key: a mask of 5 resets the
// K-line and the selection sets.
void TAF_Manager::ResetParams(const std::string& name, uint32_t usage_mask, uint16_t id)
{
    Lock hold(m_lock);
    for (const auto& k : kUsageKeys) {
        if (!(usage_mask & k.usage)) continue;
        auto it = m_params.find(k.prefix + name);
        if (it == m_params.end()) continue;
        // Id 0 drops the whole key: of sets 0, 1 and 2 none is left, while id 2 leaves 0 and 1.
        if (id == 0) {
            m_params.erase(it);
            continue;
        }
        std::erase_if(it->second, [&](const TAF_ParamSet& s) { return s.id == id; });
        if (it->second.empty()) m_params.erase(it);
    }
}

bool TAF_Manager::LoadParams()
{
    std::vector<TAF_ParamSet> sets;
    const std::string path = FilePath("TAParam.taf");
    if (!TAF_File().ReadParams(path, sets)) {
        // A file that opens but does not read whole goes aside: the sets start from their
        // defaults and the next save cannot lose what the user might still recover. One that
        // does not open stays where it is.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec) && std::ifstream(path, std::ios::binary).is_open())
            qen::damaged::set_aside(path);
        return false;
    }
    Lock hold(m_lock);
    // Sets are merged into what memory holds, by key and id: one from the file overwrites its
    // match, and those the file lacks stay. The keys carry their usage prefix already, as
    // SaveParams writes them.
    for (const TAF_ParamSet& read : sets) {
        if (read.values.empty()) continue;
        std::vector<TAF_ParamSet>& stored = m_params[read.key];
        auto it = std::find_if(stored.begin(), stored.end(), [&](const TAF_ParamSet& s) { return s.id == read.id; });
        if (it != stored.end()) it->values = read.values;
        else stored.push_back(read);
    }
    return true;
}

bool TAF_Manager::SaveParams()
{
    Lock hold(m_lock);
    std::vector<TAF_ParamSet> all;
    for (const auto& [key, sets] : m_params)
        for (const TAF_ParamSet& set : sets) all.push_back({key, set.id, set.values});
    return TAF_File().WriteParams(FilePath("TAParam.taf"), all);
}

bool TAF_Manager::GetDrawHide(const std::string& name, std::vector<int32_t>& out)
{
    Lock hold(m_lock);
    auto it = m_hidden.find(name);
    if (it == m_hidden.end()) return false;
    out = it->second;
    return true;
}

bool TAF_Manager::SetDrawHide(const std::string& name, const std::vector<int32_t>& lines)
{
    // An empty selection is kept as no entry, so GetDrawHide then says false instead of handing
    // out an empty list.
    if (lines.empty()) {
        RemoveDrawHide(name);
        return true;
    }
    Lock hold(m_lock);
    m_hidden[name] = lines;
    return true;
}

void TAF_Manager::RemoveDrawHide(const std::string& name)
{
    Lock hold(m_lock);
    m_hidden.erase(name);
}

bool TAF_Manager::LoadDrawHide()
{
    std::vector<TAF_DrawHide> hides;
    // A failed read leaves the lines in memory as they were; after a good one the file's entries
    // overwrite those of the same name and the others stay.
    if (!TAF_File().ReadDrawHide(FilePath("TADrawHide.taf"), hides)) return false;
    Lock hold(m_lock);
    for (const TAF_DrawHide& h : hides)
        if (!h.lines.empty()) m_hidden[h.name] = h.lines;
    return true;
}

bool TAF_Manager::SaveDrawHide()
{
    Lock hold(m_lock);
    std::vector<TAF_DrawHide> all;
    for (const auto& [name, lines] : m_hidden) all.push_back({name, lines});
    return TAF_File().WriteDrawHide(FilePath("TADrawHide.taf"), all);
}

// The scheme operations run on the UI thread only and take no lock.
bool TAF_Manager::GetShowSchemes(const std::string& name, std::vector<TAF_ShowScheme>& out)
{
    auto it = m_schemes.find(name);
    if (it == m_schemes.end()) return false;
    out = it->second;
    return true;
}

// With merge the schemes go behind those held, without a check for equal names; otherwise they
// replace them. An empty merge for an unknown formula makes no entry, while an empty replacement
// stores an empty list, which GetShowSchemes reports as found.
bool TAF_Manager::SetShowSchemes(const std::string& name, const std::vector<TAF_ShowScheme>& schemes, bool merge)
{
    auto it = m_schemes.find(name);
    if (merge && it != m_schemes.end()) it->second.insert(it->second.end(), schemes.begin(), schemes.end());
    else if (merge && schemes.empty()) return true;
    else m_schemes[name] = schemes;
    return true;
}

bool TAF_Manager::LoadShowSchemes()
{
    // Cleared first, because the merging below would double the schemes at a second load.
    m_schemes.clear();
    const struct {
        const char* file;
        int32_t owner;
    } files[] = {{"TADrawHideSchemeS.xml", 0}, {"TADrawHideSchemeU.xml", 1}};
    // The order of the table puts a formula's shipped schemes before the user's after a load. A
    // file that does not read is skipped and the load still succeeds.
    for (const auto& f : files) {
        std::vector<TAF_StudySchemes> entries;
        if (!TAF_File().ReadSchemes(FilePath(f.file), entries, f.owner)) continue;
        for (const TAF_StudySchemes& e : entries) SetShowSchemes(e.name, e.schemes, true);
    }
    return true;
}

bool TAF_Manager::SaveShowSchemes()
{
    std::vector<TAF_StudySchemes> entries;
    for (const auto& [name, schemes] : m_schemes) {
        // Only the schemes with owner 1 are written, to the user's file; a formula with two
        // shipped schemes and none of the user's gives no entry.
        TAF_StudySchemes entry{name, {}};
        for (const TAF_ShowScheme& s : schemes)
            if (s.owner == 1) entry.schemes.push_back(s);
        if (!entry.schemes.empty()) entries.push_back(std::move(entry));
    }
    return TAF_File().WriteSchemes(FilePath("TADrawHideSchemeU.xml"), entries, 1);
}
