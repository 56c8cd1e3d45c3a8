// Three small shipped catalogues of the system folder, never written by the program: the version
// texts the update check compares (Version.xml), the view types the menus offer (ViewList.xml)
// and the display names of cloud items' coded values (YunItemVal.xml). Texts are code page 936.
#pragma once

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CVersionConfig {
public:
    void Load();
    // Every top-level "Version" sets both texts (the last one wins); a missing or malformed file
    // changes nothing.
    void ReadFile(const std::string& path);
    std::string GetLocalVer() const { return LocalVer; }

    std::string LastVer;
    std::string LocalVer;
};

struct ViewListItem {
    int32_t ViewType = 0;  // the menu command is 3801 + the view type
    std::string Name;
};

class CViewListConfig {
public:
    // Replaces the list by the file's "Item" entries; false for a missing, malformed or
    // rootless file.
    bool Load();
    static bool ReadItem(const boost::property_tree::ptree& item, ViewListItem& entry);
    void GetList(std::vector<ViewListItem>& list) const { list = m_items; }

private:
    std::vector<ViewListItem> m_items;
};

class CYunItemValConfig {
public:
    void Load();
    // Stores every value name of the file under its key, replacing earlier names of the same key.
    bool ReadFile(const std::string& path);
    bool ReadItem(const boost::property_tree::ptree& item);
    // "<item id>.<value>": item 7, value -1 gives "7.-1".
    static std::string MakeKey(const std::string& itemId, int32_t value);
    // The display name of the item's value; empty when none is known.
    std::string GetName(const std::string& itemId, int32_t value) const;

private:
    std::map<std::string, std::string> m_names;
};
