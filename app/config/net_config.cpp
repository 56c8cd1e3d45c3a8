/*
 * Loads the server lists and web addresses from the system folder and the proxy from the user
 * folder, and writes back only the proxy. The three server lists are parallel: one index describes
 * one server in all of them, and the getters check it against the length of the name list. The
 * proxy password is held in clear in memory and passes through proxy_password on its way from and
 * to the file. Addresses are stored with their placeholder, which is filled in each time one is
 * asked for.
 */
#include "app/config/net_config.h"

#include "app/config/config_xml.h"
#include "app/config/proxy_password.h"
#include "app/config/user_info.h"

#include "base/base64.h"
#include "base/strutil.h"

namespace {

namespace cx = config_xml;
using cx::pt::ptree;

constexpr const char* kPlaceholder = "$PHONENUM$";

}  // namespace

bool CNetConfig::Load() {
    if (!ReadNet()) return false;
    ReadNetSetting();
    return true;
}

bool CNetConfig::ReadNet() {
    // Maps element names to the private fields that take their "URL"; a new service needs a field
    // and a row here.
    static const std::pair<const char*, std::string CNetConfig::*> kServices[] = {
        {"UPDATE", &CNetConfig::UPDATE},         {"F10", &CNetConfig::F10},
        {"Welcome", &CNetConfig::Welcome},       {"PASSWORD", &CNetConfig::PASSWORD},
        {"REGISTER", &CNetConfig::REGISTER},     {"HELP", &CNetConfig::HELP},
        {"LOGINIMG", &CNetConfig::LOGINIMG},     {"VIDEO", &CNetConfig::VIDEO},
        {"BAIDUYUN", &CNetConfig::BAIDUYUN},     {"LONGAGOYUN", &CNetConfig::LONGAGOYUN},
        {"PHONECHECK", &CNetConfig::PHONECHECK}, {"GETPASSCHECK", &CNetConfig::GETPASSCHECK},
        {"REGPHONE", &CNetConfig::REGPHONE},     {"LIVE", &CNetConfig::LIVE},
        {"LIVESCHOOL", &CNetConfig::LIVESCHOOL}, {"CLOUDWEB", &CNetConfig::CLOUDWEB},
        {"CLOUDDATA", &CNetConfig::CLOUDDATA},   {"FUNFLOW", &CNetConfig::FUNFLOW},
        {"SELECTION", &CNetConfig::SELECTION},   {"MARKETFLASH", &CNetConfig::MARKETFLASH},
        {"INVESTMENTVIEW", &CNetConfig::INVESTMENTVIEW}, {"INDUSTRYGIANT", &CNetConfig::INDUSTRYGIANT},
    };
    // Emptied before the file is opened, so a failed load offers no servers. The web addresses are
    // not reset: one whose element is absent keeps its earlier value.
    ServerNames.clear();
    ServerAddrs.clear();
    ServerPorts.clear();
    ptree doc;
    if (cx::read_setting(cx::sys_file("Net.xml"), doc) != cx::read_result::ok) return false;
    const ptree* root = cx::child(doc, "NET_V1");
    if (!root) return false;
    for (const auto& [name, element] : *root) {
        if (name == "NM") {
            const std::string server = cx::text_attribute(element, "Name");
            const std::string addr = cx::raw_attribute(element, "Ip");
            const int32_t port = cx::number_attribute<int32_t>(element, "Port", 0);
            // Entry i of each list describes server i: an entry is taken whole or not at all.
            if (server.empty() || addr.empty() || port == 0) continue;
            ServerNames.push_back(server);
            ServerAddrs.push_back(addr);
            ServerPorts.push_back(port);
            continue;
        }
        for (const auto& [key, member] : kServices)
            if (name == key) this->*member = cx::raw_attribute(element, "URL");
    }
    return true;
}

void CNetConfig::ReadNetSetting() {
    ptree doc;
    // Having no user file is normal: the proxy fields then stay as they are and Load still
    // succeeds.
    if (cx::read_setting(cx::user_file("NetSetting.xml"), doc) != cx::read_result::ok) return;
    const ptree* root = cx::child(doc, "NETSETTING_V1");
    if (!root) return;
    for (const auto& [name, proxy] : *root) {
        if (name != "PROXY") continue;
        ProxyType = cx::number_attribute<int32_t>(proxy, "Type", 0);
        ProxyAddr = cx::text_attribute(proxy, "Addr");
        ProxyUser = cx::text_attribute(proxy, "User");
        // Must mirror the protect call in Save, or a saved password cannot be read back.
        ProxyPass = proxy_password::unprotect(cx::text_attribute(proxy, "Pass"));
    }
}

bool CNetConfig::Save() const {
    std::string pass;
    // An empty password skips protection and is written as an empty "Pass".
    if (!ProxyPass.empty()) {
        const auto sealed = proxy_password::protect(ProxyPass);
        // Giving up before the document is built leaves the existing file as it was.
        if (!sealed) return false;  // never written in clear
        pass = *sealed;
    }
    ptree doc;
    ptree& proxy = cx::add_element(cx::add_element(doc, "NETSETTING_V1"), "PROXY");
    cx::set_attribute(proxy, "Type", cx::format_int(ProxyType));
    cx::set_attribute(proxy, "Addr", cx::to_utf8(ProxyAddr));
    cx::set_attribute(proxy, "User", cx::to_utf8(ProxyUser));
    cx::set_attribute(proxy, "Pass", pass);
    return cx::write_file(cx::user_file("NetSetting.xml"), doc);
}

std::string CNetConfig::GetServerName(int i) const {
    // The sign is tested before the cast, because -1 as size_t would become a huge index.
    return i >= 0 && i < GetServerCount() ? ServerNames[static_cast<size_t>(i)] : std::string();
}

std::string CNetConfig::GetServerAddr(int i) const {
    return i >= 0 && i < GetServerCount() ? ServerAddrs[static_cast<size_t>(i)] : std::string();
}

int32_t CNetConfig::GetServerPort(int i) const {
    return i >= 0 && i < GetServerCount() ? ServerPorts[static_cast<size_t>(i)] : 0;
}

std::string CNetConfig::WithUser(const std::string& address) const {
    if (address.empty()) return address;
    const std::string& user = m_user->GetUserName();
    std::string encoded;
    // With no user name encoded stays empty, so the replacement below simply removes the
    // placeholder. A name "ab" becomes "YWI=" in Base64 and then "YWI%3D" in the address.
    if (!user.empty()) qen::base64().encode(user.data(), static_cast<int>(user.size()), encoded);
    // Base64's '+', '/' and '=' mean something else in a query.
    return qen::str::replace(address.c_str(), kPlaceholder, qen::str::url_encode(encoded.c_str()).c_str());
}
