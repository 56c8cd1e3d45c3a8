// The strategy-selection screens (TacticsSelect.xml, the user copy or else the shipped one;
// never written): card groups of rows and cells, clickable cells carrying the cloud selection's
// conditions, and the ranking request's definition. Texts are code page 936.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TacticsParam {
    std::string Block, Study, Types;
    int32_t AndOr = 0;
};
struct TacticsCell {
    std::string Txt;
    int32_t Color = 0;
    int32_t Icon = 0;
    int32_t Action = 0;  // 1: a strategy button; non-zero: the conditions are kept
    std::vector<TacticsParam> params;
};
struct TacticsRow {
    int32_t Height = 0;
    int32_t Font = 0;
    int32_t BkColor = 0;
    std::vector<TacticsCell> cells;
};
struct TacticsGroup {
    std::string Name;
    std::vector<TacticsRow> rows;
};
struct TacticsTeam {
    std::string Study;
    uint16_t HisType = 0;
};
struct TacticsRanking {
    uint32_t TopNum = 0;  // an unsigned 16-bit value
    std::vector<TacticsTeam> teams;
};

class CTacticsSelectConfig {
public:
    // The user file; the shipped file only when the user file's read fails, so a user file that
    // fails after its groups keeps them ahead of the shipped ones.
    void Load();
    // Appends the file's groups (those with rows) and teams and sets TopNum. False for a
    // missing or malformed file or one lacking "SELECT" or "RANKING"; what was appended stays.
    bool ReadFile(const std::string& path);
    void GetGroupNames(std::vector<std::string>& names) const;
    bool FindGroup(const std::string& name, TacticsGroup& group) const;
    TacticsRanking& GetRanking() { return m_ranking; }

private:
    std::vector<TacticsGroup> m_groups;
    TacticsRanking m_ranking;
};
