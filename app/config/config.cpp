#include "app/config/config.h"

#include "app/config/color_scheme.h"
#include "app/config/config_xml.h"
#include "base/common/xcrpy.h"

#include <utility>

namespace cx = config_xml;
using cx::pt::ptree;

CConfig::CConfig() : m_netConfig(&m_userInfo), m_userInfo([this] { return m_sysConfig.Product; }) {
    for (auto& tree : m_trees) tree = std::make_unique<ptree>();
}

CConfig::~CConfig() = default;

namespace {

// The record as a new one: a load fills only what its files hold.
template <typename Record, typename... Args>
void start_afresh(Record& record, Args&&... args) {
    record = Record(std::forward<Args>(args)...);
}

}  // namespace

void CConfig::StartFromDefaults() {
    start_afresh(m_sysConfig);
    start_afresh(m_itemNoConfig);
    start_afresh(m_quoteListConfig);
    start_afresh(m_netConfig, &m_userInfo);
    m_userInfo.Clear();  // a temporary record would write user.bin as it goes
    start_afresh(m_quickBarConfig);
    start_afresh(m_pinyinTable);
    start_afresh(m_selfPeriodConfig);
    start_afresh(m_userDrawConfig);
    start_afresh(m_taFuncConfig);
    start_afresh(m_interfaceConfig);
    start_afresh(m_studyThumbConfig);
    start_afresh(m_taConfig);
    start_afresh(m_minConfig);
    start_afresh(m_tradeConfig);
    start_afresh(m_versionConfig);
    start_afresh(m_viewListConfig);
    start_afresh(m_yunItemValConfig);
    start_afresh(m_hotKeyConfig);
    start_afresh(m_symbolMarkConfig);
    start_afresh(m_privateConfig);
    start_afresh(m_dbMatrixConfig);
    start_afresh(m_tacticsSelectConfig);
    for (auto& tree : m_trees) tree->clear();
    start_afresh(boost::serialization::singleton<CSigNoConfig>::get_mutable_instance());
}

bool CConfig::Load() {
    // A second load (the tests, a settings reset) must not keep what a file no longer holds.
    StartFromDefaults();
    m_sysConfig.Load();
    m_itemNoConfig.Load();
    m_quoteListConfig.Load();
    m_netConfig.Load();
    const bool login_record_read = m_userInfo.Load();
    // An installation that still holds the key once published with the program gets a key of
    // its own, and the secrets read under the old key are written again under the new one.
    if (XCrpy::RenewPublishedKey()) {
        if (login_record_read) m_userInfo.Save();
        if (!m_netConfig.GetProxyPass().empty()) m_netConfig.Save();
    }
    LoadQuoteInfo();
    LoadQuoteInfoIndex();
    LoadQuoteInfoFutures();
    LoadQuoteInfoEx();
    LoadQuoteInfoExIndex();
    LoadQuoteInfoExFutures();
    LoadTAYunInfo();
    for (int row = 0; row < 3; ++row) m_quickBarConfig.LoadRow(row);
    m_pinyinTable.Load();
    m_selfPeriodConfig.Load();
    m_userDrawConfig.Load();
    m_taFuncConfig.Load();
    m_interfaceConfig.Load();
    m_studyThumbConfig.Load();
    m_taConfig.Load();
    m_minConfig.Load();
    m_tradeConfig.Load();
    m_versionConfig.Load();
    m_viewListConfig.Load();
    m_yunItemValConfig.Load();
    m_hotKeyConfig.Load();
    m_symbolMarkConfig.Load();
    m_privateConfig.Load();
    m_dbMatrixConfig.Load();
    m_tacticsSelectConfig.Load();
    boost::serialization::singleton<CSigNoConfig>::get_mutable_instance().Load();
    // Last: the scheme the user chose is in the interface record only after its load.
    boost::serialization::singleton<ColorScheme>::get_mutable_instance().SetScheme(m_interfaceConfig.ColorScheme);
    return true;
}
