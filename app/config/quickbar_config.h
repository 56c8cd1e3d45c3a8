// The K-line view's command strips: four rows of buttons (command id, caption, group). Rows 0 to
// 2 come from shipped files; rows 0 and 1 also keep the user's own indicator buttons (ids from
// 1000 up, group 5) in a user file. A row number above 3 gives 0, an empty text or false.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct QuickBarItem {
    int32_t Cmd = 0;
    std::string Name;  // code page 936
    int32_t Group = 0;  // 0: a plain button; a shared non-zero group: radio buttons
};

class CQuickBarConfig {
public:
    static constexpr int kRowCount = 4;
    static constexpr uint32_t kFirstUserCmd = 1000;

    // Rebuilds the row: the system buttons below 1000, then the user file's buttons from 1000
    // (the system file alone when the user file has none). Resets the id counter to the row's
    // largest id. True when the row has a button.
    bool LoadRow(int row);
    // Writes the whole row to its user file; false for a row without one.
    bool SaveRow(int row) const;
    static bool ReadFile(std::vector<QuickBarItem>& items, const std::string& path);
    static std::string GetSysFileName(int row);
    static std::string GetUserFileName(int row);

    int GetItemCount(int row) const;
    int32_t GetItemCmd(int index, int row) const;
    std::string GetItemName(int index, int row) const;
    int32_t GetItemGroup(int index, int row) const;
    std::string FindItemName(int32_t cmd, int row) const;
    int32_t FindItemCmd(const std::string& name, int row) const;
    // A caption the row lacks becomes a user button with the next id (1000 at least).
    void AddUserItem(const std::string& name, int row);
    void ClearUserItems(int row);

private:
    const QuickBarItem* Item(int index, int row) const;

    std::vector<QuickBarItem> m_rows[kRowCount];
    uint32_t m_counter = 0;
};
