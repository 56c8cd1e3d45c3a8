// The composite-symbol definitions and their K-line calculation task, as far as the start-up
// and the frame use them: the refresh-pending flag.
#pragma once

#include <atomic>

class ComboSymbol {
public:
    bool IsRefreshPending() const { return m_refreshPending; }
    void SetRefreshPending(bool pending) { m_refreshPending = pending; }

private:
    std::atomic<bool> m_refreshPending{false};
};

class CComboSymbolTask {};
