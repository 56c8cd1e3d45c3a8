// The main frame's menu, built from "Mainmenu.xml" of the system folder, and the shared menu
// builders.
#include "app/shell/frame/main_menu.h"

#include "app/config/config.h"
#include "app/config/config_xml.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/frame/main_frame.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "platform/titlebar/custom_title.h"

#include <boost/serialization/singleton.hpp>


namespace {

// Written as GBK bytes, so that the name does not depend on the encoding in which the source is
// saved.
const char kWatchCategory[] = "\xD7\xD4\xD1\xA1\xB9\xC9";  // 自选股

}  // namespace

// Appends to the caller's menu and keeps no hold on it; a null menu is the one case that answers
// false.
bool AppendMarketClassMenu(CMenu* menu)
{
    if (!menu) return false;
    // 1216 lists the Shenzhen boards of market 1, 1215 the Shanghai ones of market 2: each entry
    // opens the list its text names.
    const struct {
        UINT id;
        const wchar_t* text;
    } classes[] = {{1204, L"沪深A股"}, {1205, L"沪深B股"}, {1238, L"沪深京A股"}, {1214, L"沪深指数"},
                   {1216, L"深证A股"}, {1215, L"上证A股"}, {1239, L"北证A股"},   {1240, L"公募REITs"}};
    for (const auto& c : classes) menu->AppendMenu(MF_STRING, c.id, c.text);
    return true;
}

// Adds the MenuItem children of one XML node to a menu and calls itself for submenus. The node
// must point to a ptree, since the cast is unchecked. For each item the first match wins: Popup,
// then a non-zero CmdId, then Seperator, then Type. An item with Popup 1 and CmdId 1004 therefore
// becomes a submenu and its id is ignored. An item that matches nothing adds nothing.
void CMainFrame::AddMenuItems(const void* node, HMENU menu)
{
    const auto& element = *static_cast<const config_xml::pt::ptree*>(node);
    CMenu* target = CMenu::FromHandle(menu);
    for (const auto& [tag, item] : element) {
        if (tag != "MenuItem") continue;
        const CString caption = XStr::ASC2UNC(config_xml::text_attribute(item, "Caption"));
        // A missing attribute and one that is not a number both give 0, so either reads as not set
        // in the tests below.
        auto number = [&, &item = item](const char* name) {  // clang 14 captures no structured binding
            const auto text = config_xml::attribute(item, name);
            return text ? config_xml::parse_number<int>(*text).value_or(0) : 0;
        };
        if (number("Popup") == 1) {
            CMenu popup;
            popup.CreatePopupMenu();
            // An exception ends this submenu alone: the entries it already has are still attached
            // below, and the items after it are still read.
            try {
                AddMenuItems(&item, popup.GetSafeHmenu());
            } catch (const std::exception&) {
            }
            // Detach gives the handle up to the parent menu; otherwise the local CMenu would
            // destroy it at the end of the block.
            target->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), caption);
        } else if (const int id = number("CmdId"); id != 0) {
            target->AppendMenu(MF_STRING, static_cast<UINT_PTR>(id), caption);
        } else if (number("Seperator") == 1) {
            target->AppendMenu(MF_SEPARATOR);
        } else {
            const std::string type = config_xml::raw_attribute(item, "Type");
            if (type == "SelfSymbol") {
                const int id = GetBlockCmdId(block_info(kWatchCategory, kWatchCategory));
                // An id of 10000 or less is not taken as a block command, and the entry is left
                // out.
                if (id > 10000) target->AppendMenu(MF_STRING, static_cast<UINT_PTR>(id), caption);
            } else if (type == "ClassifySHSZ" || type == "ViewList") {
                CMenu popup;
                popup.CreatePopupMenu();
                if (type == "ClassifySHSZ") AppendMarketClassMenu(&popup);
                else AppendViewListMenu(&popup);
                target->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), caption);
            }
        }
    }
}

// Answers FALSE just for a frame that is not the main one. When the XML is missing or unreadable
// the bar is still set, though empty, and the answer is TRUE; an exception midway leaves the
// entries added so far.
BOOL CMainFrame::LoadMainMenu()
{
    if (!m_isMain) return FALSE;
    CMenu bar;
    bar.CreateMenu();
    config_xml::pt::ptree doc;
    const std::string path = XPath::CombinePath(XPath::GetSysPath(0), "Mainmenu.xml");
    if (config_xml::read_file(path, doc) == config_xml::read_result::ok) {
        try {
            if (const config_xml::pt::ptree* root = config_xml::child(doc, "MainMenu_v1"))
                AddMenuItems(root, bar.GetSafeHmenu());
        } catch (const std::exception&) {
        }
    }
    // A subclassed title takes the menu in place of the window. Either way the handle is detached,
    // so that it outlives the local bar.
    if (m_title->IsSubClassed()) {
        m_title->SetMenu(bar.Detach());
        m_title->RefreshFrame();
    } else {
        ::SetMenu(m_hWnd, bar.Detach());
    }
    return TRUE;
}
