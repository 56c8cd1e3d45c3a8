// Where the program connects (Net.xml, system folder only, never written): the market-data
// servers offered at login and the addresses of the web services; and the user's proxy
// (NetSetting.xml, user folder only), whose password never reaches the file in clear.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CUserInfo;

class CNetConfig {
public:
    // The saved login record (not null; read only when an address is asked for) fills the
    // "$PHONENUM$" placeholder of some addresses.
    explicit CNetConfig(const CUserInfo* user) : m_user(user) {}

    // Empties the server lists and reads Net.xml; only when that succeeded, NetSetting.xml.
    // False when Net.xml cannot be read.
    bool Load();
    // Writes the proxy settings to NetSetting.xml, the password protected.
    bool Save() const;

    int GetServerCount() const { return static_cast<int>(ServerNames.size()); }
    // Empty text, or port 0, for an index outside the lists.
    std::string GetServerName(int i) const;
    std::string GetServerAddr(int i) const;
    int32_t GetServerPort(int i) const;

    std::string GetUpdateUrl() const { return UPDATE; }
    std::string GetF10Url() const { return F10; }
    std::string GetWelcomeUrl() const { return Welcome; }
    std::string GetPasswordUrl() const { return PASSWORD; }
    std::string GetRegisterUrl() const { return REGISTER; }
    std::string GetHelpUrl() const { return HELP; }
    std::string GetLoginImageUrl() const { return LOGINIMG; }
    std::string GetVideoUrl() const { return WithUser(VIDEO); }
    std::string GetBaiduYunUrl() const { return BAIDUYUN; }
    std::string GetLongAgoYunUrl() const { return LONGAGOYUN; }
    std::string GetPhoneCheckUrl() const { return PHONECHECK; }
    std::string GetGetPassCheckUrl() const { return GETPASSCHECK; }
    std::string GetRegPhoneUrl() const { return REGPHONE; }
    std::string GetLiveUrl() const { return WithUser(LIVE); }
    std::string GetLiveSchoolUrl() const { return WithUser(LIVESCHOOL); }
    std::string GetCloudWebUrl() const { return CLOUDWEB; }
    std::string GetCloudDataUrl() const { return CLOUDDATA; }
    std::string GetFunFlowUrl() const { return FUNFLOW; }
    std::string GetSelectionUrl() const { return SELECTION; }
    std::string GetMarketFlashUrl() const { return MARKETFLASH; }
    std::string GetInvestmentViewUrl() const { return INVESTMENTVIEW; }
    std::string GetIndustryGiantUrl() const { return INDUSTRYGIANT; }

    // 0 none, 1 SOCKS4, 3 SOCKS5, 4 HTTP.
    int32_t GetProxyType() const { return ProxyType; }
    std::string GetProxyAddr() const { return ProxyAddr; }  // "host:port"
    std::string GetProxyUser() const { return ProxyUser; }
    // In clear, for the network facade only.
    std::string GetProxyPass() const { return ProxyPass; }
    void SetProxyType(int32_t type) { ProxyType = type; }
    void SetProxyAddr(const std::string& addr) { ProxyAddr = addr; }
    void SetProxyUser(const std::string& user) { ProxyUser = user; }
    void SetProxyPass(const std::string& pass) { ProxyPass = pass; }

private:
    // The address with every "$PHONENUM$" replaced by the saved user name in Base64,
    // percent-encoded for a query; removed when no user name is saved.
    std::string WithUser(const std::string& address) const;
    bool ReadNet();
    void ReadNetSetting();

    const CUserInfo* m_user;

    std::vector<std::string> ServerNames;
    std::vector<std::string> ServerAddrs;
    std::vector<int32_t> ServerPorts;
    std::string UPDATE, F10, Welcome, PASSWORD, REGISTER, HELP, LOGINIMG, VIDEO, BAIDUYUN, LONGAGOYUN, PHONECHECK,
        GETPASSCHECK, REGPHONE, LIVE, LIVESCHOOL, CLOUDWEB, CLOUDDATA;
    int32_t ProxyType = 0;
    std::string ProxyAddr;
    std::string ProxyUser;
    std::string ProxyPass;
    std::string FUNFLOW, SELECTION, MARKETFLASH, INVESTMENTVIEW, INDUSTRYGIANT;
};
