// The column sets of the quote lists: for each family of lists (ordinary quote lists
// "QuoteList.xml", cloud-value lists "TAYunList.xml", the phase-statistics report
// "PhaseStatList.xml") five ordered lists of columns. The shipped file in the system folder
// holds the defaults; the user's copy, when a list of it has at least one column, replaces
// that list. Texts are code page 936 in memory.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct QuoteColumn {
    uint16_t ItemNo = 0;
    int32_t Width = 80;
    int32_t Align = 1;    // handed to the list's header
    std::string Caption;  // empty: the list shows the item's own name

    friend bool operator==(const QuoteColumn&, const QuoteColumn&) = default;
};
using QuoteColumnList = std::vector<QuoteColumn>;

// The five lists in their fixed order; the quote-list data source picks one by its list kind.
enum QuoteColumnListKind {
    ColumnsNormal = 0,  // "COLUMNS": ordinary symbol lists
    ColumnsIndex,       // "COLUMNS_I": index and category lists
    ColumnsFutures,     // "COLUMNS_CHF"
    ColumnsCombo,       // "COLUMNS_COMBO": composite symbols
    ColumnsTR,          // "COLUMNS_TR": strategy lists
    ColumnListCount
};

struct QuoteColumnSet {
    std::array<QuoteColumnList, ColumnListCount> Lists;

    void Clear();
    bool Empty() const;
};

// Which file: any value other than the cloud-value and phase-statistics sets means the quote
// lists.
enum ColumnSetType { ColumnSetQuoteList = 0, ColumnSetTAYun = 1, ColumnSetPhaseStat = 3 };

class CQuoteListConfig {
public:
    // Reads the system and user copies of the three files. False when a system file was not
    // read; a failing system "QuoteList.xml" or "TAYunList.xml" stops the load there.
    bool Load();

    // The user set's list when it holds a column, else the system set's.
    const QuoteColumnList& GetColumns(int type) const { return GetList(type, ColumnsNormal); }
    const QuoteColumnList& GetColumnsIndex(int type) const { return GetList(type, ColumnsIndex); }
    const QuoteColumnList& GetColumnsFutures(int type) const { return GetList(type, ColumnsFutures); }
    const QuoteColumnList& GetColumnsCombo(int type) const { return GetList(type, ColumnsCombo); }
    const QuoteColumnList& GetColumnsTR(int type) const { return GetList(type, ColumnsTR); }
    const QuoteColumnList& GetList(int type, QuoteColumnListKind list) const;

    // Replace the user set's list in memory only; Save keeps the change.
    bool SetColumns(int type, const QuoteColumnList& columns) { return SetList(type, ColumnsNormal, columns); }
    bool SetColumnsIndex(int type, const QuoteColumnList& columns) { return SetList(type, ColumnsIndex, columns); }
    bool SetColumnsFutures(int type, const QuoteColumnList& columns) { return SetList(type, ColumnsFutures, columns); }
    bool SetColumnsCombo(int type, const QuoteColumnList& columns) { return SetList(type, ColumnsCombo, columns); }
    bool SetColumnsTR(int type, const QuoteColumnList& columns) { return SetList(type, ColumnsTR, columns); }
    bool SetList(int type, QuoteColumnListKind list, const QuoteColumnList& columns);

    // Writes the user set of type 0, 1 or 3 to its user file (a set without any column
    // deletes the file); false when the write fails, the old file kept. Other types write
    // nothing and give true.
    bool Save(int type);
    // Empties the user set of the type and deletes its user file.
    bool RestoreDefaults(int type);

private:
    struct FileSets {
        const char* file;
        const char* root;
        QuoteColumnSet system;
        QuoteColumnSet user;
    };
    FileSets& Sets(int type);
    const FileSets& Sets(int type) const;

    // Registering (system files) fills the user-formula register; resolving (user files)
    // completes user-formula columns from it.
    bool ReadFile(const std::string& path, const char* root, QuoteColumnSet& set, bool registering);
    bool WriteFile(const std::string& path, const char* root, const QuoteColumnSet& set) const;
    void RegisterUserColumn(uint16_t key, const QuoteColumn& column);
    void ResolveUserColumn(QuoteColumn& column) const;

    std::array<FileSets, 3> m_sets{{{"QuoteList.xml", "QUOTELIST_V1", {}, {}},
                                     {"TAYunList.xml", "QUOTELIST_V2", {}, {}},
                                     {"PhaseStatList.xml", "QUOTELIST_V2", {}, {}}}};
    // The first system definition of each user-formula column; kept across loads.
    std::map<uint16_t, QuoteColumn> m_userColumns;
};
