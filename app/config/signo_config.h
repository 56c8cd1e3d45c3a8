// The signal catalogue of the signal monitor and the user's monitor settings: which signals are
// watched, on which bar periods, over which symbols and symbol-range tree nodes. The catalogue
// ships as "SigNo.xml" (system folder); the user's settings live in "SigNoV2.xml" (user
// folder), same format. One instance, reached through
// boost::serialization::singleton<CSigNoConfig>::get_mutable_instance(). UI thread only.
#pragma once

#include "base/symbol_info.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct SigNoItem {
    int32_t SigId = 0;   // the signal group
    int32_t Signal = 0;  // the signal within the group
    std::string Text;    // code page 936
    std::string Name;    // code page 936
    int32_t Watched = 1;
};

// The key the monitor files a signal under: group x 100000 + signal, in 32 bits.
int32_t SigNoKey(int32_t sigId, int32_t signal);

class CSigNoConfig {
public:
    virtual ~CSigNoConfig();

    // The user file over the system file; the system catalogue and period list always win
    // (see the .cpp). True.
    bool Load();
    // Writes the user file; false when there is no catalogue entry or the write fails (the old
    // file kept).
    bool Save();

    void GetSignals(std::vector<SigNoItem>& signals) const { signals = m_userEntries; }
    void GetSystemSignals(std::vector<SigNoItem>& signals) const { signals = m_systemEntries; }
    bool IsSignalWatched(int32_t key) const { return m_watchedKeys.count(key) != 0; }
    bool SetWatchedSignals(std::set<int32_t> keys);
    bool IsPeriodWatched(uint16_t period) const { return m_watchedPeriods.count(period) != 0; }
    // Appends the watched codes of the period list, in its order.
    void GetWatchedPeriods(std::vector<uint16_t>& periods) const;
    bool SetWatchedPeriods(std::set<uint16_t> periods);
    bool IsSymbolWatched(const symbol_info& symbol) const { return m_symbols.count(symbol) != 0; }
    bool SetSymbols(std::set<symbol_info> symbols);
    void GetSections(std::map<std::string, int32_t>& sections) const { sections = m_sections; }
    bool SetSections(std::map<std::string, int32_t> sections);
    // "新记录自动刷新列表": on at every start, never stored.
    bool GetAutoRefresh() const { return m_autoRefresh; }
    void SetAutoRefresh(bool on) { m_autoRefresh = on; }

    const std::vector<uint16_t>& GetPeriodList() const { return m_periods; }

private:
    struct Targets {
        std::set<int32_t>& keys;
        std::set<uint16_t>& periods;
        std::set<symbol_info>& symbols;
        std::map<std::string, int32_t>& sections;
        std::vector<SigNoItem>& entries;
    };
    bool LoadUser();
    bool LoadSystem();
    // Appends the file's entries and periods; false for a missing or malformed file or a
    // missing list element, what was read before staying.
    bool ReadFile(const std::string& path, const Targets& into);

    std::vector<uint16_t> m_periods;  // always the system file's
    std::vector<SigNoItem> m_systemEntries;
    std::vector<SigNoItem> m_userEntries;
    std::set<int32_t> m_systemWatchedKeys;
    std::set<int32_t> m_watchedKeys;
    std::set<uint16_t> m_systemWatchedPeriods;
    std::set<uint16_t> m_watchedPeriods;
    std::set<symbol_info> m_symbols;
    std::map<std::string, int32_t> m_sections;
    bool m_autoRefresh = true;
};
