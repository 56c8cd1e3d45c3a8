/*
 * Finds blocks by category, parent and name, works on them under one reader-writer lock, and keeps
 * the member index in step with the level-1 blocks. Operations on one block's attributes and
 * members pass a lambda to read_block or change_block, which take the lock, look up the key and
 * run it. The index holds raw pointers to blocks owned through m_categories, so code that drops,
 * restamps or refills blocks must update the index under the same write lock. Level-2 children do
 * not enter the index; symbol queries reach them through their parents.
 */
#include "modules/block/b_module.h"

#include <algorithm>
#include <new>

#include "modules/block/b_block.h"
#include "modules/block/b_category.h"

namespace {

constexpr dmresult_t result_done = 0;
// Answers a create call in which the category, parent or block name is empty.
constexpr dmresult_t result_name_empty = 100;
// Answers a create call when memory runs out while the category is being made.
constexpr dmresult_t result_create_failed = 101;
constexpr dmresult_t result_not_found = 104;

using read_guard = qen::lock::scoped_lock;
using write_guard = qen::lock::scoped_lock;

}  // namespace

// The lock is held while the step runs, so a step must use the unlocked helpers and not the public
// operations, which would take the lock again. Whatever it hands to the caller has to be copied
// out before it returns.
template <class Step>
dmresult_t b_module::read_block(const block_info& key, Step&& step) const
{
    read_guard guard(m_lock.rlocker());
    std::shared_ptr<b_block> block;
    if (!get_block(key, block))
        return result_not_found;
    // The const view keeps a step from changing the block while other readers may be looking at
    // it.
    step(static_cast<const b_block&>(*block));
    return result_done;
}

// The write lock covers m_member_index as well as the block, which lets a step change both with no
// reader seeing one without the other.
template <class Step>
dmresult_t b_module::change_block(const block_info& key, Step&& step)
{
    write_guard guard(m_lock.wlocker());
    std::shared_ptr<b_block> block;
    if (!get_block(key, block))
        return result_not_found;
    step(*block);
    return result_done;
}

b_module::b_module() = default;

b_module::~b_module() = default;

// Scans the categories in order and leaves the output pointer untouched when no name matches.
bool b_module::get_category(const std::string& name, std::shared_ptr<b_category>& category) const
{
    for (const auto& c : m_categories) {
        if (c->get_name() == name) {
            category = c;
            return true;
        }
    }
    return false;
}

bool b_module::get_block(const block_info& key, std::shared_ptr<b_block>& block) const
{
    std::shared_ptr<b_category> category;
    if (!get_category(key.category, category))
        return false;
    // The parent decides the level: category A, no parent, name B looks up level-1 block B, while
    // category A, parent P, name C looks up C among the children of P.
    if (key.parent.empty())
        return category->find_block(key.name, block);
    return category->find_child_block(key.parent, key.name, block);
}

// Succeeds with the existing category when the name is already there, so block creation can call
// it without checking first. The caller must hold the write lock and have refused an empty name.
dmresult_t b_module::create_category_locked(const std::string& name, std::shared_ptr<b_category>& category)
{
    if (get_category(name, category))
        return result_done;
    try {
        category = std::make_shared<b_category>(name);
        m_categories.push_back(category);
    } catch (const std::bad_alloc&) {
        // A failed push_back leaves the vector as it was, so the store is unchanged; the output
        // pointer may already be set and must not be used after this result.
        return result_create_failed;
    }
    return result_done;
}

// Reads the members of the blocks to find their index entries, so it has to run while the category
// still has its blocks and they still have their members.
void b_module::forget_members(const b_category& category)
{
    for (const auto& block : category.blocks())
        m_member_index.remove_block(*block);
}

void b_module::add_member_locked(b_block& block, const symbol_info& symbol)
{
    // The index does not filter repeats, so it is touched only when the block reports that it took
    // the symbol. A level-2 block keeps its member without an index entry.
    if (block.add_member(symbol) && block.is_level1())
        m_member_index.add(symbol, &block);
}

void b_module::list_blocks_locked(std::vector<block_info>& blocks) const
{
    for (const auto& c : m_categories)
        c->get_block_list(blocks);
}

void b_module::clear()
{
    write_guard guard(m_lock.wlocker());
    // Both containers are emptied under one lock, because the index would otherwise point at
    // blocks that are gone.
    m_categories.clear();
    m_member_index.clear();
}

// Creating a category that already exists is a success and changes nothing.
dmresult_t b_module::create_categroy(const std::string& name)
{
    if (name.empty())
        return result_name_empty;
    write_guard guard(m_lock.wlocker());
    std::shared_ptr<b_category> category;
    return create_category_locked(name, category);
}

void b_module::remove_category(const std::string& name)
{
    write_guard guard(m_lock.wlocker());
    auto it = std::find_if(m_categories.begin(), m_categories.end(),
                           [&](const std::shared_ptr<b_category>& c) { return c->get_name() == name; });
    if (it == m_categories.end())
        return;
    // The index entries go first: erasing the category may destroy the blocks they point to.
    forget_members(**it);
    m_categories.erase(it);
}

dmresult_t b_module::get_category_list(std::vector<std::string>& names) const
{
    read_guard guard(m_lock.rlocker());
    // Names are appended; whatever the caller's vector already holds stays in front.
    for (const auto& c : m_categories)
        names.push_back(c->get_name());
    return result_done;
}

bool b_module::has_category(const std::string& name) const
{
    read_guard guard(m_lock.rlocker());
    std::shared_ptr<b_category> category;
    return get_category(name, category);
}

// Empties the category but leaves it in the list, so its place among the categories is kept.
void b_module::clear_category_block(const std::string& name)
{
    write_guard guard(m_lock.wlocker());
    std::shared_ptr<b_category> category;
    if (!get_category(name, category))
        return;
    // Must precede clear_blocks, after which there would be no blocks left to read the entries
    // from.
    forget_members(*category);
    category->clear_blocks();
}

dmresult_t b_module::reorder_blocks(const std::string& category_name, const std::vector<std::string>& names)
{
    write_guard guard(m_lock.wlocker());
    std::shared_ptr<b_category> category;
    if (!get_category(category_name, category))
        return result_not_found;
    // The member index lists a symbol's blocks by creation stamp: take the category's members
    // out, restamp in the new order, and put them back.
    forget_members(*category);
    // The result is kept rather than returned at once: the index entries are already out, and the
    // loop below has to put them back even when the names are refused.
    const bool reordered = category->reorder_blocks(names);
    for (const auto& block : category->blocks()) {
        // Each add finds its place from the stamps as they are now, so a symbol held by two blocks
        // of this category gets them in the new order, still correctly placed among the blocks of
        // other categories.
        for (const auto& symbol : block->get_members())
            m_member_index.add(symbol, block.get());
    }
    return reordered ? result_done : result_not_found;
}

dmresult_t b_module::create_block(const std::string& category_name, const std::string& name)
{
    if (category_name.empty() || name.empty())
        return result_name_empty;
    write_guard guard(m_lock.wlocker());
    std::shared_ptr<b_category> category;
    // A missing category is made on the way, so callers need not create it beforehand.
    if (dmresult_t r = create_category_locked(category_name, category); r != result_done)
        return r;
    category->create_block(name);
    return result_done;
}

dmresult_t b_module::create_block(const std::string& category_name, const std::string& parent,
                                  const std::string& name)
{
    if (category_name.empty() || parent.empty() || name.empty())
        return result_name_empty;
    write_guard guard(m_lock.wlocker());
    std::shared_ptr<b_category> category;
    if (dmresult_t r = create_category_locked(category_name, category); r != result_done)
        return r;
    category->create_child_block(parent, name);
    return result_done;
}

void b_module::remove_block(const block_info& key)
{
    write_guard guard(m_lock.wlocker());
    std::shared_ptr<b_category> category;
    if (!get_category(key.category, category))
        return;
    // Children have no index entries, so removing one leaves the index alone. A missing parent
    // makes the call do nothing.
    if (!key.parent.empty()) {
        std::shared_ptr<b_block> parent;
        if (category->find_block(key.parent, parent))
            parent->remove_child(key.name);
        return;
    }
    std::shared_ptr<b_block> block;
    if (!category->find_block(key.name, block))
        return;
    // The index reads the block's members and compares its address, so this comes before the
    // category lets the block go.
    m_member_index.remove_block(*block);
    category->remove_block(key.name);
}

bool b_module::has_block(const block_info& key) const
{
    // The empty step turns the lookup itself into the answer.
    return read_block(key, [](const b_block&) {}) == result_done;
}

dmresult_t b_module::get_block_list(std::vector<block_info>& blocks) const
{
    read_guard guard(m_lock.rlocker());
    // The caller's list is replaced, not extended.
    blocks.clear();
    list_blocks_locked(blocks);
    return result_done;
}

dmresult_t b_module::get_block_list(const std::string& category_name, std::vector<block_info>& blocks) const
{
    read_guard guard(m_lock.rlocker());
    std::shared_ptr<b_category> category;
    if (!get_category(category_name, category))
        return result_not_found;
    category->get_block_list(blocks);
    return result_done;
}

// A missing block gives 0, the same as a block without children; has_block tells them apart.
int b_module::get_block_children_size(const block_info& key) const
{
    int count = 0;
    read_block(key, [&](const b_block& block) { count = block.get_children_count(); });
    return count;
}

dmresult_t b_module::get_block_children(const block_info& key, std::vector<block_info>& children) const
{
    return read_block(key, [&](const b_block& block) { block.get_children(children); });
}

dmresult_t b_module::read_block_children_names(const block_info& key, const children_reader& read) const
{
    return read_block(key, [&](const b_block& block) {
        std::vector<std::string_view> names;
        names.reserve(block.children().size());
        for (const auto& child : block.children())
            names.emplace_back(child->get_name());
        // A block without children still gets its call, with an empty span.
        read(names);
    });
}

dmresult_t b_module::set_block_index(const block_info& key, const symbol_info& symbol)
{
    return change_block(key, [&](b_block& block) { block.set_index_symbol(symbol); });
}

// Not found also when the block has no index, the empty symbol having been copied out.
dmresult_t b_module::get_block_index(const block_info& key, symbol_info& symbol) const
{
    const dmresult_t r = read_block(key, [&](const b_block& block) { symbol = block.get_index_symbol(); });
    return r == result_done && symbol == symbol_info{} ? result_not_found : r;
}

dmresult_t b_module::set_block_begin_date(const block_info& key, const qen::xdate& date)
{
    return change_block(key, [&](b_block& block) { block.set_begin_date(date); });
}

dmresult_t b_module::get_block_begin_date(const block_info& key, qen::xdate& date) const
{
    return read_block(key, [&](const b_block& block) { date = block.get_begin_date(); });
}

dmresult_t b_module::set_block_combo_method(const block_info& key, uint8_t method)
{
    return change_block(key, [&](b_block& block) { block.set_combo_method(method); });
}

dmresult_t b_module::get_block_combo_method(const block_info& key, uint8_t& method) const
{
    return read_block(key, [&](const b_block& block) { method = block.get_combo_method(); });
}

dmresult_t b_module::get_block_member_list(const block_info& key, std::vector<symbol_info>& members) const
{
    return read_block(key, [&](const b_block& block) { members = block.get_members(); });
}

// A missing block counts as 0 members.
int b_module::get_block_member_count(const block_info& key) const
{
    int count = 0;
    read_block(key, [&](const b_block& block) { count = static_cast<int>(block.get_members().size()); });
    return count;
}

bool b_module::is_block_member(const block_info& key, const symbol_info& symbol) const
{
    bool member = false;
    read_block(key, [&](const b_block& block) { member = block.is_member(symbol); });
    return member;
}

bool b_module::add_block_member(const block_info& key, const symbol_info& symbol)
{
    bool added = false;
    change_block(key, [&](b_block& block) {
        // Asked before the add, since afterwards the symbol could no longer be told from an old
        // member. A repeat or a missing block therefore gives false.
        added = !block.is_member(symbol);
        add_member_locked(block, symbol);
    });
    return added;
}

// The answer says whether the block was found, not whether anything was added: a list made up
// wholly of existing members still gives true.
bool b_module::add_block_members(const block_info& key, const std::vector<symbol_info>& symbols)
{
    return change_block(key, [&](b_block& block) {
               for (const auto& symbol : symbols)
                   add_member_locked(block, symbol);
           }) == result_done;
}

void b_module::remove_block_member(const block_info& key, const symbol_info& symbol)
{
    change_block(key, [&](b_block& block) {
        if (!block.is_member(symbol))
            return;
        block.remove_member(symbol);
        // The index lists only level-1 holders, so a level-2 block has nothing to take out.
        if (block.is_level1())
            m_member_index.remove(symbol, &block);
    });
}

void b_module::clear_block_member(const block_info& key)
{
    change_block(key, [&](b_block& block) {
        // The index finds its entries through the member list, so it must be updated before that
        // list is emptied.
        if (block.is_level1())
            m_member_index.remove_block(block);
        block.clear_members();
    });
}

bool b_module::replace_block_members(const block_info& key, const std::vector<symbol_info>& symbols)
{
    bool replaced = false;
    change_block(key, [&](b_block& block) {
        if (!block.is_level1()) {
            replaced = block.replace_members(symbols);
            return;
        }
        // The old entries come out while the old members can still be read.
        m_member_index.remove_block(block);
        replaced = block.replace_members(symbols);
        // Entries are rebuilt from the block, not from the symbols passed in. Given A, A, B the
        // members become A and B and each is indexed once; if the replacement fails, the old
        // members are still there and get their entries back.
        for (const auto& symbol : block.get_members())
            m_member_index.add(symbol, &block);
    });
    return replaced;
}

dmresult_t b_module::get_block_list_of_symbol(const symbol_info& symbol, std::vector<block_info>& blocks,
                                              bool with_children) const
{
    read_guard guard(m_lock.rlocker());
    const auto* holders = m_member_index.find(symbol);
    // A symbol that no level-1 block holds is a success with nothing appended.
    if (!holders)
        return result_done;
    for (const b_block* block : *holders) {
        blocks.push_back(block->get_block_info());
        if (!with_children)
            continue;
        // Children are searched only under level-1 holders: a child that has the symbol while its
        // parent does not is left out. Each parent comes directly before its matching children.
        for (const auto& child : block->children()) {
            if (child->is_member(symbol))
                blocks.push_back(child->get_block_info());
        }
    }
    return result_done;
}

// The pointer returned is not owned and stays good only while the caller keeps the lock.
const b_block* b_module::find_holder_locked(const symbol_info& symbol, const std::string& category_name,
                                           bool level2) const
{
    const auto* holders = m_member_index.find(symbol);
    if (!holders)
        return nullptr;
    for (const b_block* block : *holders) {
        if (block->get_owner().get_name() != category_name)
            continue;
        if (!level2)
            return block;
        // When no child of this holder has the symbol, the search goes on to the next holder. If X
        // and Y both hold it but only Y's child y1 does below them, level 1 answers X and level 2
        // answers y1, so the two answers need not be parent and child.
        for (const auto& child : block->children()) {
            if (child->is_member(symbol))
                return child.get();
        }
    }
    return nullptr;
}

dmresult_t b_module::get_block_name_of_symbol(const symbol_info& symbol, const std::string& category_name,
                                              std::string& name) const
{
    read_guard guard(m_lock.rlocker());
    const b_block* holder = find_holder_locked(symbol, category_name, false);
    if (!holder)
        return result_not_found;
    // Copied while the lock still protects the block.
    name = holder->get_name();
    return result_done;
}

dmresult_t b_module::get_block_name_of_symbol_L2(const symbol_info& symbol, const std::string& category_name,
                                                 std::string& name) const
{
    read_guard guard(m_lock.rlocker());
    const b_block* holder = find_holder_locked(symbol, category_name, true);
    if (!holder)
        return result_not_found;
    name = holder->get_name();
    return result_done;
}

// Visits the blocks directly because m_member_index knows members, not index symbols. The first
// match wins, a level-1 block being tried before its own children, and the key is left untouched
// when nothing matches.
dmresult_t b_module::get_block_by_index(block_info& key, const symbol_info& symbol) const
{
    read_guard guard(m_lock.rlocker());
    for (const auto& category : m_categories) {
        for (const auto& block : category->blocks()) {
            if (block->get_index_symbol() == symbol) {
                key = block->get_block_info();
                return result_done;
            }
            for (const auto& child : block->children()) {
                if (child->get_index_symbol() == symbol) {
                    key = child->get_block_info();
                    return result_done;
                }
            }
        }
    }
    return result_not_found;
}

void b_module::replace_content(b_module& fresh, std::vector<block_info>& before, std::vector<block_info>& after)
{
    std::vector<std::shared_ptr<b_category>> old_categories;
    {
        write_guard guard(m_lock.wlocker());
        // Both modules are locked because both give up content in the exchange.
        write_guard fresh_guard(fresh.m_lock.wlocker());
        before.clear();
        list_blocks_locked(before);
        // Only the owning pointers change hands; the blocks stay at their addresses, so the raw
        // pointers in the swapped index remain valid.
        m_categories.swap(fresh.m_categories);
        m_member_index.swap(fresh.m_member_index);
        // Moves the old content out of the other module, which ends up empty, into the local
        // vector declared before the guards.
        old_categories.swap(fresh.m_categories);
        fresh.m_member_index.clear();
        after.clear();
        list_blocks_locked(after);
    }
    // The replaced blocks are released here, outside both locks.
}
