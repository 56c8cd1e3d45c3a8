/*
 * Reads the installation's description into public fields and answers two questions about it:
 * which bar item has a command id, and which mode the information bar takes. Load checks that the
 * file and its root element are there before it changes a field, so a failed load leaves the
 * former values. After that it replaces the lists and fills the fields group by group. The small
 * helpers accept a missing element, which is why Load can pass on the result of a child lookup
 * unchecked.
 */
#include "app/config/sys_config.h"

#include "app/config/config_xml.h"

namespace {

namespace cx = config_xml;
using cx::pt::ptree;

constexpr const char* kFileName = "SysConfig.xml";

// A null element gives the fallback, the same as a missing attribute.
int32_t int_attribute(const ptree* element, const char* name, int32_t fallback) {
    return element ? cx::number_attribute<int32_t>(*element, name, fallback) : fallback;
}
// Flags are numbers in this file: non-zero is true.
bool flag_attribute(const ptree* element, const char* name, bool fallback) {
    // The fallback travels as 1 or 0 through the number reader. A value of 2 in the file reads as
    // true.
    return int_attribute(element, name, fallback ? 1 : 0) != 0;
}

// Calls `add` for every "Item" child of the list element, in file order.
template <typename Add>
void read_items(const ptree& config, const char* list, Add add) {
    const ptree* element = cx::child(config, list);
    // A missing list is no error; the target list simply stays empty.
    if (!element) return;
    for (const auto& [name, item] : *element)
        if (name == "Item") add(item);
}

}  // namespace

bool CSysConfig::Load() {
    ptree doc;
    if (cx::read_setting(cx::sys_file(kFileName), doc) != cx::read_result::ok) return false;
    const ptree* config = cx::child(doc, "CONFIG_V1");
    if (!config) return false;
    // A second load (a start-up after a failed one, a test) replaces the lists, never doubles them.
    MainCtrlBar.clear();
    MainCtrlBar2.clear();
    MainToolBar.clear();
    MainQuickBar.clear();
    ColorSchemes.clear();

    // Texts are set only when their element exists; without it the earlier text stays.
    if (const ptree* company = cx::child(*config, "Company")) {
        CompanyName = cx::text_attribute(*company, "name");
        CompanyShortName = cx::text_attribute(*company, "sname");
        CompanyPhone = cx::text_attribute(*company, "phone");
    }
    if (const ptree* partner = cx::child(*config, "Partner")) PartnerName = cx::text_attribute(*partner, "name");
    if (const ptree* tip = cx::child(*config, "AdviseTip")) AdviseTip = cx::text_attribute(*tip, "txt");

    // Unlike the texts above, numbers and flags are assigned even when their element is missing,
    // and then take the fallback given here. These fallbacks can differ from the initial values in
    // the class.
    DefaultShSzL1 = flag_attribute(cx::child(*config, "Market"), "defaultShSzL1", true);
    const ptree* caption = cx::child(*config, "Caption");
    CaptionMX = int_attribute(caption, "MX", 0);
    MenuLeftMargin = int_attribute(caption, "menuLM", 0);
    ToolBarLeftMargin = int_attribute(caption, "toolbarLM", 0);
    CaptionLeftMargin = int_attribute(caption, "capLM", -1);
    CaptionBottomMargin = int_attribute(caption, "capBM", -1);
    ShowCaption = flag_attribute(caption, "show", false);
    const ptree* release = cx::child(*config, "Release");
    SlowDownEvent = flag_attribute(release, "SlowDownEvent", false);
    Product = int_attribute(release, "Product", 0);
    InfoControlBarMode = int_attribute(cx::child(*config, "InfoControlBar"), "Mode", 0);

    // Shared by both navigation bars, whose items carry the same attributes.
    auto bar_item = [](const ptree& item) {
        return SysBarItem{cx::number_attribute<int32_t>(item, "id", 0), cx::text_attribute(item, "name"),
                          cx::text_attribute(item, "tip"), cx::text_attribute(item, "img1"),
                          cx::text_attribute(item, "img2")};
    };
    read_items(*config, "MainCtrlBar", [&](const ptree& item) { MainCtrlBar.push_back(bar_item(item)); });
    read_items(*config, "MainCtrlBar2", [&](const ptree& item) { MainCtrlBar2.push_back(bar_item(item)); });
    read_items(*config, "MainToolBar", [&](const ptree& item) {
        // Items with id 0 are kept, since separators hold their place in the file's order.
        MainToolBar.push_back({cx::number_attribute<int32_t>(item, "id", 0), cx::text_attribute(item, "name"),
                               cx::text_attribute(item, "tip"), cx::text_attribute(item, "img")});
    });
    read_items(*config, "MainQuickBar", [&](const ptree& item) {
        MainQuickBar.push_back(
            {cx::number_attribute<int32_t>(item, "id", 0), cx::text_attribute(item, "name"), cx::text_attribute(item, "tip")});
    });
    read_items(*config, "ColorScheme", [&](const ptree& item) {
        ColorSchemes.push_back({cx::text_attribute(item, "id"), cx::text_attribute(item, "name")});
    });
    return true;
}

bool CSysConfig::FindBarItem(int32_t id, SysBarItem& item) const {
    // The first match wins: first navigation bar, second one, then the tool bar. The quick bar is
    // not searched. Asking for id 0 can return an item that has no command, such as a separator.
    for (const auto* list : {&MainCtrlBar, &MainCtrlBar2})
        for (const SysBarItem& bar : *list)
            if (bar.id == id) {
                item = bar;
                return true;
            }
    for (const SysToolItem& tool : MainToolBar)
        if (tool.id == id) {
            // A tool item has a single image, so img2 stays empty.
            item = SysBarItem{tool.id, tool.name, tool.tip, tool.img, {}};
            return true;
        }
    return false;
}

// With file mode 2 the answer is 2 for every product and frame. With mode 0, product 3 gives 1 in
// either frame, while product 0 gives 3 for the main frame and 2 elsewhere.
int32_t CSysConfig::InfoBarMode(bool mainFrame) const {
    constexpr int32_t kAlertRow = 1, kTickerRow = 2, kBothRows = 3;
    // A non-zero mode is handed on without a range check, so callers may get values other than 1
    // to 3.
    if (InfoControlBarMode != 0) return InfoControlBarMode;
    if (Product == kProductFutures) return kAlertRow;
    return mainFrame ? kBothRows : kTickerRow;
}
