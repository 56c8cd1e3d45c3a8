/*
 * Loads the cost settings from an XML file into one shared object and writes them back. Load puts
 * the defaults in place first and then overrides them one attribute at a time, so a bad attribute
 * costs only its own value. calcType doubles as the loaded mark, and Save depends on it:
 * LoadCostSettings has to come before SaveCostSettings.
 */
#include "app/chartviews/cost_settings.h"

#include "app/config/config_xml.h"
#include "base/common/xpath.h"

#include <boost/property_tree/ptree.hpp>

#include <cstdlib>
#include <exception>

namespace {

namespace cx = config_xml;

const std::vector<int> kDefaultCycles{0, 5, 10, 20, 30, 60, 100};

int IntAttribute(const cx::pt::ptree& cost, const char* name, int fallback)
{
    const auto text = cx::attribute(cost, name);
    if (!text) return fallback;
    const auto value = cx::parse_number<int>(*text);
    return value ? *value : fallback;
}

void ReadCycles(const cx::pt::ptree& cost, const char* name, std::vector<int>& cycles)
{
    const auto text = cx::attribute(cost, name);
    // Empty text has to stop here: ParseCycleList would turn it into a single 0, which would
    // replace the default cycles.
    if (!text || text->empty()) return;
    std::vector<int> read = ParseCycleList(*text);
    if (!read.empty()) cycles = std::move(read);
}

}  // namespace

// Two separators in a row enclose an empty piece, which atoi reads as 0: "5, 10" gives 5, 0, 10.
std::vector<int> ParseCycleList(const std::string& text)
{
    std::vector<int> out;
    std::string piece;
    for (const char c : text) {
        if (c == ' ' || c == ',') {
            out.push_back(std::atoi(piece.c_str()));
            piece.clear();
        } else {
            piece += c;
        }
    }
    // The last piece has no separator after it and is added here; a trailing comma therefore
    // yields a final 0.
    out.push_back(std::atoi(piece.c_str()));
    return out;
}

std::string FormatCycleList(const std::vector<int>& cycles)
{
    std::string out;
    for (size_t i = 0; i < cycles.size(); ++i) out += (i ? "," : "") + std::to_string(cycles[i]);
    return out;
}

void CostSettings::Load(const std::string& path)
{
    if (IsLoaded()) return;
    *this = CostSettings{};
    costType = kFarBands;
    // Any value but -1 marks the settings as loaded, so a missing file still counts as loaded and
    // can be saved later.
    calcType = 0;
    farCycles = nearCycles = kDefaultCycles;
    cx::pt::ptree doc;
    if (cx::read_file(path, doc) != cx::read_result::ok) return;
    const cx::pt::ptree* cost = cx::child(doc, "Cost");
    if (!cost) return;
    // The type picks one of three buttons: anything else would index past them.
    costType = IntAttribute(*cost, "CostType", kFarBands);
    if (costType < kWhole || costType > kNearBands) costType = kFarBands;
    calcType = IntAttribute(*cost, "CalcType", 0);
    const auto ratio = cx::attribute(*cost, "TradeRateRatio");
    if (const auto value = ratio ? cx::parse_double(*ratio) : std::nullopt) tradeRateRatio = *value;
    ReadCycles(*cost, "RYCycle", farCycles);
    ReadCycles(*cost, "BGCycle", nearCycles);
}

bool CostSettings::Save(const std::string& path) const
{
    // Without this, a save before the first load would overwrite the user's file with values never
    // read from it.
    if (!IsLoaded()) return false;
    try {
        cx::pt::ptree doc;
        cx::pt::ptree& cost = doc.add_child("Cost", cx::pt::ptree());
        cost.put("<xmlattr>.CostType", costType);
        cost.put("<xmlattr>.CalcType", calcType);
        cost.put("<xmlattr>.TradeRateRatio", tradeRateRatio);
        cost.put("<xmlattr>.RYCycle", FormatCycleList(farCycles));
        cost.put("<xmlattr>.BGCycle", FormatCycleList(nearCycles));
        return cx::write_file(path, doc);
    } catch (const std::exception&) {
        return false;
    }
}

CostSettings& ProgramCostSettings()
{
    // Created on the first call and shared by all callers, so a change through one reference is
    // seen by the others.
    static CostSettings settings;
    return settings;
}

std::string CostSettingsPath() { return XPath::GetUserPath() + "/CostView.xml"; }

CostSettings& LoadCostSettings()
{
    CostSettings& settings = ProgramCostSettings();
    settings.Load(CostSettingsPath());
    return settings;
}

bool SaveCostSettings() { return ProgramCostSettings().Save(CostSettingsPath()); }
