// A registrant of symbols and cloud items. Every handle has an id of its own; the client keeps for
// each registered symbol and cloud item the ids that hold it, and tells the servers only when a
// symbol gains its first registrant or loses its last. Registrations made while the client is
// not connected are kept and reach the servers with the registration that follows each login.
#pragma once

#include <cstdint>
#include <vector>

#include "base/symbol_info.h"
#include "quote/module/q_events.h"

class SymbolRegister {
public:
    // Takes the next registrant id: 1 for the first handle of the process.
    SymbolRegister();
    SymbolRegister(const SymbolRegister&) = default;
    // The two handles then act as one registrant.
    SymbolRegister& operator=(const SymbolRegister&) = default;
    // Registrations stay until they are unregistered, also after the handle is gone.
    ~SymbolRegister() = default;

    uint32_t id() const { return m_id; }

    // False only when a register packet cannot be built.
    bool RequestRegisterSymbol(const std::vector<symbol_info>& symbols);
    // Replaces the handle's previous list by the new one: registers what is new, unregisters what
    // is gone; symbols with an empty code are ignored.
    bool RequestRegisterSymbol(const std::vector<symbol_info>& symbols, const std::vector<symbol_info>& previous);
    bool RequestUnregisterSymbol(const std::vector<symbol_info>& symbols);
    bool RequestRegisterCloudItem(const std::vector<clouditem_info>& items);
    // Items that are not valid (kind, symbol, name or type missing) are neither added nor removed.
    bool RequestRegisterCloudItem(const std::vector<clouditem_info>& items,
                                  const std::vector<clouditem_info>& previous);
    bool RequestUnregisterCloudItem(const std::vector<clouditem_info>& items);

    static void GetRegisterSymbolVector(std::vector<symbol_info>& symbols);
    static void GetRegisterSymbolVector(uint8_t market, std::vector<symbol_info>& symbols);
    // Asks again for the snapshots of every registered symbol; sends no registration.
    static void ReregisterAll();

private:
    uint32_t m_id;
};
