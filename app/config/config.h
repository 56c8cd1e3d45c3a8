// The program's settings: one record per configuration file, loaded once at start-up before
// any window exists, each handed out by reference. One instance, reached through
// boost::serialization::singleton<CConfig>::get_mutable_instance(). No lock: records change
// only on the UI thread after the load.
#pragma once

#include "app/config/dbmatrix_config.h"
#include "app/config/hotkey_config.h"
#include "app/config/interface_config.h"
#include "app/config/itemno_config.h"
#include "app/config/min_config.h"
#include "app/config/net_config.h"
#include "app/config/pinyin_table.h"
#include "app/config/private_config.h"
#include "app/config/quote_list_config.h"
#include "app/config/self_period_config.h"
#include "app/config/signo_config.h"
#include "app/config/study_thumb_config.h"
#include "app/config/symbol_mark_config.h"
#include "app/config/quickbar_config.h"
#include "app/config/sys_config.h"
#include "app/config/tafunc_config.h"
#include "app/config/ta_config.h"
#include "app/config/tactics_select_config.h"
#include "app/config/trade_config.h"
#include "app/config/user_draw_config.h"
#include "app/config/version_config.h"
#include "app/config/user_info.h"

#include <boost/property_tree/ptree_fwd.hpp>
#include <boost/serialization/singleton.hpp>

#include <array>
#include <memory>
#include <string>

class CConfig {
public:
    CConfig();
    ~CConfig();
    CConfig(const CConfig&) = delete;
    CConfig& operator=(const CConfig&) = delete;

    // Loads every record in its order, ignoring their results, then the signal catalogue (a
    // singleton of its own), and then makes the colour scheme that the interface record names
    // current. Each record, the signal catalogue included, starts from its defaults, so a value
    // that a file no longer holds is gone after a second load. Always true.
    bool Load();

    CSysConfig& GetSysConfig() { return m_sysConfig; }
    CItemNoConfig& GetItemNoConfig() { return m_itemNoConfig; }
    CQuoteListConfig& GetQuoteListConfig() { return m_quoteListConfig; }
    CNetConfig& GetNetConfig() { return m_netConfig; }
    CUserInfo& GetUserInfo() { return m_userInfo; }
    CQuickBarConfig& GetQuickBarConfig() { return m_quickBarConfig; }
    CPinyinTable& GetPinyinTable() { return m_pinyinTable; }
    CSelfPeriodConfig& GetSelfPeriodConfig() { return m_selfPeriodConfig; }
    CUserDrawConfig& GetUserDrawConfig() { return m_userDrawConfig; }
    CTAFuncConfig& GetTAFuncConfig() { return m_taFuncConfig; }
    CInterfaceConfig& GetInterfaceConfig() { return m_interfaceConfig; }
    CStudyThumbConfig& GetStudyThumbConfig() { return m_studyThumbConfig; }
    CTAConfig& GetTAConfig() { return m_taConfig; }
    CMinConfig& GetMinConfig() { return m_minConfig; }
    CTradeConfig& GetTradeConfig() { return m_tradeConfig; }
    CVersionConfig& GetVersionConfig() { return m_versionConfig; }
    CViewListConfig& GetViewListConfig() { return m_viewListConfig; }
    CHotKeyConfig& GetHotKeyConfig() { return m_hotKeyConfig; }
    CSymbolMarkConfig& GetSymbolMarkConfig() { return m_symbolMarkConfig; }
    CPrivateConfig& GetPrivateConfig() { return m_privateConfig; }
    CDBMatrixConfig& GetDBMatrixConfig() { return m_dbMatrixConfig; }
    CTacticsSelectConfig& GetTacticsSelectConfig() { return m_tacticsSelectConfig; }

    // The quote panels' layouts (system folder only): the plain file for most symbols, "_I"
    // for index symbols, "_CHF" for the markets quoted against the previous settlement. Texts
    // stay UTF-8 as the file has them.
    boost::property_tree::ptree& GetQuoteInfo() { return *m_trees[QuoteInfo]; }
    boost::property_tree::ptree& GetQuoteInfoIndex() { return *m_trees[QuoteInfoIndex]; }
    boost::property_tree::ptree& GetQuoteInfoFutures() { return *m_trees[QuoteInfoFutures]; }
    boost::property_tree::ptree& GetQuoteInfoEx() { return *m_trees[QuoteInfoEx]; }
    boost::property_tree::ptree& GetQuoteInfoExIndex() { return *m_trees[QuoteInfoExIndex]; }
    boost::property_tree::ptree& GetQuoteInfoExFutures() { return *m_trees[QuoteInfoExFutures]; }
    boost::property_tree::ptree& GetTAYunInfo() { return *m_trees[TAYunInfo]; }
    boost::property_tree::ptree& GetTAYunInfoIndex() { return *m_trees[TAYunInfoIndex]; }
    boost::property_tree::ptree& GetTAYunInfoFutures() { return *m_trees[TAYunInfoFutures]; }

    // Each empties its tree and fills it with the file's "QUOTEINFO_V1" element; false, the
    // tree empty, when the file cannot be read or lacks the element.
    bool LoadQuoteInfo();
    bool LoadQuoteInfoIndex();
    bool LoadQuoteInfoFutures();
    bool LoadQuoteInfoEx();
    bool LoadQuoteInfoExIndex();
    bool LoadQuoteInfoExFutures();
    static bool LoadLayoutTree(const std::string& path, boost::property_tree::ptree& tree);
    // The three cloud-panel trees from "TAYunInfo.xml": "CONFIG_V1" holding "TAYUNINFO",
    // "TAYUNINFO_I" and "TAYUNINFO_CHF". A missing section ends the load with false, the trees
    // before it filled.
    bool LoadTAYunInfo();

private:
    enum Tree {
        QuoteInfo,
        QuoteInfoIndex,
        QuoteInfoFutures,
        QuoteInfoEx,
        QuoteInfoExIndex,
        QuoteInfoExFutures,
        TAYunInfo,
        TAYunInfoIndex,
        TAYunInfoFutures,
        TreeCount
    };
    bool LoadTree(Tree tree, const char* file);
    void StartFromDefaults();

    CSysConfig m_sysConfig;  // first: the records after it read the product kind
    CItemNoConfig m_itemNoConfig;
    CQuoteListConfig m_quoteListConfig;
    CNetConfig m_netConfig;
    CUserInfo m_userInfo;
    CQuickBarConfig m_quickBarConfig;
    CPinyinTable m_pinyinTable;
    CSelfPeriodConfig m_selfPeriodConfig;
    CUserDrawConfig m_userDrawConfig;
    CTAFuncConfig m_taFuncConfig;
    CInterfaceConfig m_interfaceConfig;
    CStudyThumbConfig m_studyThumbConfig;
    CTAConfig m_taConfig;
    CMinConfig m_minConfig;
    CTradeConfig m_tradeConfig;
    CVersionConfig m_versionConfig;
    CViewListConfig m_viewListConfig;
    CYunItemValConfig m_yunItemValConfig;  // loaded for completeness; nothing reads it
    CHotKeyConfig m_hotKeyConfig;
    CSymbolMarkConfig m_symbolMarkConfig;
    CPrivateConfig m_privateConfig;
    CDBMatrixConfig m_dbMatrixConfig;
    CTacticsSelectConfig m_tacticsSelectConfig;
    // Held by pointer so that this header stays free of the property tree.
    std::array<std::unique_ptr<boost::property_tree::ptree>, TreeCount> m_trees;
};
