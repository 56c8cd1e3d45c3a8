// An installation tree for the configuration records: the system and user folders of a fresh
// temporary installation (the path functions point at it while the fixture lives), with every
// configuration file written from the documents below, Chinese texts included, and helpers
// that spoil a document the ways files get spoilt.
#pragma once

#include "tests/base/common/install_tree.h"

#include <string>

// The documents of the full tree: UTF-8 XML, and the pinyin table in code page 936.
namespace fixture_docs {

std::string interface_sys();
std::string interface_user();
std::string scheme_black_sys();
std::string scheme_white_sys();
std::string scheme_white_user();
std::string quote_info(const std::string& caption);
std::string tayun_info();
std::string pinyin_table();
std::string hotkey_sys();
std::string hotkey_user();
std::string itemno();
std::string itemno_category();
std::string itemno_hotstar();
std::string net();
std::string net_setting_plain(const std::string& password);
std::string min_config_sys();
std::string min_config_user();
std::string private_sys();
std::string dbmatrix_sys();
std::string dbmatrix_user();

// The document cut in the middle of its second half: malformed XML.
std::string truncated(const std::string& doc);
// The document with its root element renamed (a wrong version tag, or no expected root).
std::string with_root(const std::string& doc, const std::string& root);

}  // namespace fixture_docs

// The whole file as bytes; empty when it cannot be read.
std::string read_text(const std::string& path);

class config_fixture {
public:
    config_fixture();

    const std::string& root() const { return m_tree.root(); }
    std::string sys_path(const std::string& name) const;
    std::string user_path(const std::string& name) const;
    void write_sys(const std::string& name, const std::string& text) const;
    void write_user(const std::string& name, const std::string& text) const;

    // Every file of the full tree, system and user copies.
    void write_all() const;
    // Makes the next write of that user file fail: its temporary file's name is taken by a
    // folder.
    void block_user_write(const std::string& name) const;

private:
    install_tree m_tree;
};
