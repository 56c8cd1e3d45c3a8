#include "app/config/config.h"

#include "app/config/color_scheme.h"
#include "app/config/config_xml.h"

namespace cx = config_xml;
using cx::pt::ptree;

CConfig::CConfig() : m_netConfig(&m_userInfo), m_userInfo([this] { return m_sysConfig.Product; }) {
    for (auto& tree : m_trees) tree = std::make_unique<ptree>();
}

CConfig::~CConfig() = default;

bool CConfig::Load() {
    m_sysConfig.Load();
    m_itemNoConfig.Load();
    m_quoteListConfig.Load();
    m_netConfig.Load();
    m_userInfo.Load();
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
