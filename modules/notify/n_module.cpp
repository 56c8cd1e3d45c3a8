/*
 * Receives notifications as JSON texts, keeps them in a shared store and answers queries from it.
 * The packet overloads pass their texts to the JSON overloads, which make the store on first use,
 * fill it and then push an event. m_lock guards only the pointer to the store: each call copies
 * the pointer and works on its copy, so clearing the module does not destroy a store still in use.
 */
#include "modules/notify/n_module.h"

#include <algorithm>
#include <new>

#include "modules/notify/notify_events.h"
#include "modules/notify/notify_parser.h"
#include "platform/codec/pkt/packets.h"

namespace {

constexpr dmresult_t result_done = 0;
constexpr dmresult_t result_not_found = 104;
constexpr uint32_t list_request_count = 10000;

}  // namespace

n_module::n_module() = default;

n_module::~n_module() = default;

bool n_module::push_event(const std::shared_ptr<qen::evt::evtbase>&)
{
    return false;
}

bool n_module::pop_event(std::vector<std::shared_ptr<qen::evt::evtbase>>&, int)
{
    return false;
}

bool n_module::pop_event(std::shared_ptr<qen::evt::evtbase>&)
{
    return false;
}

bool n_module::init()
{
    return true;
}

bool n_module::get_notify(std::shared_ptr<n_notify>& store, bool create)
{
    // Held across both the test and the creation, so two threads receiving at once cannot each
    // make a store.
    qen::lock::scoped_lock guard(m_lock);
    if (!m_store && create) {
        try {
            m_store = std::make_shared<n_notify>();
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    store = m_store;
    return store != nullptr;
}

// Does not create a store, which keeps queries from changing the module.
bool n_module::get_notify(std::shared_ptr<n_notify>& store) const
{
    qen::lock::scoped_lock guard(m_lock);
    store = m_store;
    return store != nullptr;
}

dmresult_t n_module::recv_new_notify(const notify_broadcast_pkt3& pkt)
{
    return recv_new_notify(pkt.text);
}

dmresult_t n_module::request_notify_list(notify_list_request_pkt3& pkt)
{
    pkt.first = 0;
    pkt.count = list_request_count;
    return result_done;
}

dmresult_t n_module::recv_notify_list_recovery(const notify_list_response_pkt3& pkt)
{
    return recv_notify_list_recovery(pkt.texts);
}

dmresult_t n_module::recv_new_notify(const std::string& json_text)
{
    std::shared_ptr<n_notify> store;
    // Fails only when memory for a new store runs out.
    if (!get_notify(store, true))
        return result_not_found;
    // The event follows only a text the store took; a refused one still returns 0. The module's
    // lock is no longer held here, so an event hook may query the module.
    if (store->add_notify(json_text))
        push_event(std::make_shared<dm_evt_new_notify>());
    return result_done;
}

dmresult_t n_module::recv_notify_list_recovery(const std::vector<std::string>& json_texts)
{
    std::shared_ptr<n_notify> store;
    if (!get_notify(store, true))
        return result_not_found;
    // A list sent newest first is stored whole: the texts are put in order before they are
    // stored, and the store takes them in one step so that readers never see half a list.
    notify_list parsed;
    for (const std::string& text : json_texts) {
        // A text that cannot be parsed is skipped and the rest are kept.
        if (auto notify = parse_notify(text))
            parsed.push_back(std::move(notify));
    }
    // Texts dated 3, 1, 2 are stored as 1, 2, 3; those that compare equal keep their order of
    // arrival.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const auto& a, const auto& b) { return notified_before(*a, *b); });
    // An empty result also replaces the store, and the event below is still pushed.
    store->replace(parsed);
    push_event(std::make_shared<dm_evt_notify_recovery>());
    return result_done;
}

void n_module::clear()
{
    // Declared before the guard and so destroyed after it: if this is the last reference, the
    // records are freed without keeping other threads spinning.
    std::shared_ptr<n_notify> old;
    qen::lock::scoped_lock guard(m_lock);
    old.swap(m_store);
}

int n_module::get_notify_count() const
{
    std::shared_ptr<n_notify> store;
    return get_notify(store) ? store->count() : 0;
}

dmresult_t n_module::get_notify_list(notify_list& notifies) const
{
    std::shared_ptr<n_notify> store;
    // No store yet, or none since the last clear, is reported as 104, whereas an existing store
    // gives 0 even when it is empty.
    if (!get_notify(store))
        return result_not_found;
    store->get_all(notifies);
    return result_done;
}

dmresult_t n_module::get_notify_list(notify_list& notifies, int start, int count) const
{
    std::shared_ptr<n_notify> store;
    if (!get_notify(store))
        return result_not_found;
    store->get_window(notifies, start, count);
    return result_done;
}

// The member pointer selects the text field to compare, so the title and type queries share one
// path. Finding no match gives 104, as having no store does.
dmresult_t n_module::get_matching(std::string notify_data::*field, const std::string& text,
                                  notify_list& notifies) const
{
    std::shared_ptr<n_notify> store;
    if (!get_notify(store))
        return result_not_found;
    store->get_matching(field, text, notifies);
    return notifies.empty() ? result_not_found : result_done;
}

dmresult_t n_module::get_notify_list_by_title(const std::string& title, notify_list& notifies) const
{
    return get_matching(&notify_data::title, title, notifies);
}

dmresult_t n_module::get_notify_list_by_type(const std::string& type, notify_list& notifies) const
{
    return get_matching(&notify_data::type, type, notifies);
}

dmresult_t n_module::get_notify_list_by_date(const qen::xdate&, notify_list&) const
{
    std::shared_ptr<n_notify> store;
    return get_notify(store) ? result_done : result_not_found;
}
