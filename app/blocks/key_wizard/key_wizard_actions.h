// What the keyboard wizard does with a chosen catalogue item: the commands, symbols and
// formulas it posts to its target window.
#pragma once

#include "app/shell/hot_key_items.h"
#include "app/shell/xmessage.h"

#include <functional>
#include <string>

class KeyWizardActions {
public:
    // Shows a symbol in the target's screen; called with the wizard flag of the "Symbol" message.
    using ShowSymbol = std::function<void(const symbol_info& symbol, unsigned char flag)>;

    KeyWizardActions(const XMsgSender& sender, ShowSymbol show_symbol)
        : m_sender(sender), m_showSymbol(std::move(show_symbol)) {}

    // A chosen item other than a symbol (symbols are the wizard's own business).
    void Run(const CHotKeyData& item) const;
    // The wizard commands by their number; an unknown number does nothing.
    void RunFunctionItem(int number) const;

private:
    // Opens a list page (command 4401, then the page or section of the key 11 to 20).
    void ListShortcut(int key) const;
    void PeriodShortcut(int number) const;
    void ShowIndex(const char* code, unsigned char market) const;
    void Post(unsigned long command) const { m_sender.PostCommand(command); }

    XMsgSender m_sender;
    ShowSymbol m_showSymbol;
};

// The text of the item's row in the result list; empty for an item that gets no row.
std::wstring KeyWizardRowText(const CHotKeyData& item);
