// While a thread takes one symbol's push through its stores, that symbol's section and
// snapshot store are looked up once: the stores ask the symbol for its trade date, status and
// minute positions a dozen times a push, and for the snapshot store each; each ask would
// otherwise take the market's section-table lock or the symbol's lock. Scopes do not nest: an
// inner one (another symbol, or the same) leaves the outer one in place.
#pragma once

#include <memory>

class q_memory;
class q_section;
class q_symbol;

class q_push_scope {
public:
    explicit q_push_scope(const q_symbol& symbol);
    ~q_push_scope();
    q_push_scope(const q_push_scope&) = delete;
    q_push_scope& operator=(const q_push_scope&) = delete;

    // The section held for `symbol` when this thread is inside its push, else null.
    static const std::shared_ptr<q_section>* held_for(const q_symbol* symbol);
    // The snapshot store, once the push has it; null before, or outside the push.
    void hold_memory(const std::shared_ptr<q_memory>& memory);
    static const std::shared_ptr<q_memory>* memory_for(const q_symbol* symbol);

private:
    const q_symbol* m_symbol = nullptr;  // null for an inner scope
    std::shared_ptr<q_section> m_section;
    std::shared_ptr<q_memory> m_memory;
};
