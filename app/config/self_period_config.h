// The user's own K-line periods (SelfPeriod.xml, user folder): named multiples of the 1-minute
// or the daily bars, each with its command id and keyboard-wizard code. Names are code page 936
// and compared byte for byte; every lookup takes the first period of a name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SelfPeriod {
    int32_t Base = 0;   // 0: 1-minute bars, 1: daily bars
    int32_t Times = 0;  // the multiple of the base period
    std::string Name;
    std::string CmdID;   // decimal digits
    std::string HotKey;  // decimal digits
};

class CSelfPeriodConfig {
public:
    // Replaces the list by the file's periods (those with a name). False for a missing or
    // malformed file; the periods read before a fault stay.
    bool Load();
    bool Save() const;
    // Whether the last Load met a file that is there but could not be read or parsed: such a
    // file is the user's and must not be overwritten by a list that lacks its periods.
    bool IsUnreadable() const { return m_unreadable; }

    void GetCycles(std::vector<SelfPeriod>& cycles) const { cycles = m_cycles; }
    bool FindByName(const std::string& name, SelfPeriod& period) const;
    // Overwrites every field of the period of that name; false when there is none.
    bool Update(const SelfPeriod& period);
    // An existing period of that name changes only its base and multiple (its command id and
    // wizard code stay); a new name is appended.
    void AddOrUpdate(const SelfPeriod& period);
    void RemoveByName(const std::string& name);

private:
    SelfPeriod* Find(const std::string& name);

    std::vector<SelfPeriod> m_cycles;
    bool m_unreadable = false;
};
