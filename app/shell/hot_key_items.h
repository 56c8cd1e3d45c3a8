// The items the keyboard wizard finds: wizard commands, symbols, formulas, user periods,
// futures varieties and blocks. Texts are code page 936.
#pragma once

#include "base/symbol_info.h"

#include <cstdint>
#include <memory>
#include <string>

class CHotKeyData {
public:
    virtual ~CHotKeyData() = default;
    virtual int GetType() const { return 0; }
};

class CHotKeyCommand : public CHotKeyData {
public:
    CHotKeyCommand(int number, std::string key_text, std::string caption)
        : number(number), key_text(std::move(key_text)), caption(std::move(caption)) {}
    int GetType() const override { return 1; }

    int number;            // the wizard command
    std::string key_text;  // what the user types
    std::string caption;
};

class CHotKeySymbol : public CHotKeyData {
public:
    CHotKeySymbol(symbol_info symbol, std::string section_name, std::string display_name)
        : symbol(std::move(symbol)), section_name(std::move(section_name)), display_name(std::move(display_name)) {}
    int GetType() const override { return 2; }

    symbol_info symbol;
    std::string section_name;
    std::string display_name;
};

class CHotKeyFormula : public CHotKeyData {
public:
    CHotKeyFormula(std::string name, std::string description)
        : name(std::move(name)), description(std::move(description)) {}
    int GetType() const override { return 3; }

    std::string name;
    std::string description;
};

class CHotKeyUserCycle : public CHotKeyData {
public:
    CHotKeyUserCycle(int number, std::string hot_key, std::string name)
        : number(number), hot_key(std::move(hot_key)), name(std::move(name)) {}
    int GetType() const override { return 4; }

    int number;  // the period's command id
    std::string hot_key;
    std::string name;
};

// A futures variety or a block: a page the wizard opens. Both are of type 5.
class CHotKeyPage : public CHotKeyData {
public:
    CHotKeyPage(int number, std::string first_text, std::string second_text)
        : number(number), first_text(std::move(first_text)), second_text(std::move(second_text)) {}
    int GetType() const override { return 5; }

    int number;  // the page id of the section or block
    std::string first_text;
    std::string second_text;
};

class CHotKeyFutureContract : public CHotKeyPage {
public:
    using CHotKeyPage::CHotKeyPage;
};

class CHotKeyBlock : public CHotKeyPage {
public:
    using CHotKeyPage::CHotKeyPage;
};
