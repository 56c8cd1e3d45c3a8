// The external order-entry program (Trade.xml, user folder): the path the "委托交易" settings
// page sets and the main frame starts. Code page 936 in memory.
#pragma once

#include <string>

class CTradeConfig {
public:
    void Load();
    bool Save() const;
    // False for a missing, malformed or rootless file; the path keeps its value then.
    bool ReadFile(const std::string& path);
    bool WriteFile(const std::string& path) const;

    void GetProgram(std::string& path) const { path = Program; }

    std::string Program;  // empty when none is set
};
