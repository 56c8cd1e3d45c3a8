// The snapshot store of one symbol: the latest real-time quote as a record of item numbers,
// a second record of the slowly changing items, and the items computed from the others
// when they are asked for. Pushed snapshots are merged item by item; each merge derives the
// items that follow from the change and raises one event listing every changed item.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <span>
#include <type_traits>
#include <string>
#include <vector>

#include "base/lock.h"
#include "base/recordset.h"
#include "base/xdate.h"
#include "quote/module/q_result.h"
#include "quote/series/q_float_field.h"
#include "quote/series/q_item_set.h"
#include "quote/series/q_price.h"
#include "quote/series/q_reused_event.h"

struct dm_evt_new_memory;
class dm_record;
class dm_rec_info;
class q_module;
class q_symbol;

// The snapshot state of a symbol.
enum DMState : int32_t {
    DM_STATE_NONE = 0,
    DM_STATE_REQUESTED = 1,  // timed out after 10 seconds
    DM_STATE_RECEIVED = 2,
};

namespace q_memory_result {
constexpr dmresult_t not_stored = 105;  // neither stored nor computed; inside: to be computed
constexpr dmresult_t not_computable = 106;
constexpr dmresult_t not_received = 111;  // a broadcast before the snapshot itself
constexpr dmresult_t bad_record = 114;
constexpr dmresult_t no_description = 115;
}  // namespace q_memory_result

class q_memory {
public:
    explicit q_memory(q_symbol* owner);
    virtual ~q_memory();
    q_memory(const q_memory&) = delete;
    q_memory& operator=(const q_memory&) = delete;

    DMState get_state() const;
    void set_state(DMState state);
    bool maybe_timeout() const;

    dmresult_t recv_recovery(const qen::rs::recordset& rs, int index);
    dmresult_t set_static_record(const qen::rs::recordset& rs, int index);
    dmresult_t get_record(qen::rs::recordset& rs, int index) const;
    // Every field of that record through the item lookup, computed items included.
    dmresult_t fill_record(qen::rs::recordset& rs, int index) const;
    dmresult_t get_item(uint16_t item, qen::rs::field& field) const;
    qen::xtime get_high_time() const;
    qen::xtime get_low_time() const;
    dmresult_t get_snapshot_time(qen::xtime& time) const;
    dmresult_t get_float_item(uint16_t item, float& value) const;
    dmresult_t get_item_322(double& value) const;
    // A float item a store reads of the snapshot, with the value and result get_float_item gives.
    struct float_read {
        uint16_t item = 0;
        float value = 0;
        dmresult_t result = 0;
    };

    // The day-change reset: the active record blanked, the change times cleared.
    void clear();
    // Merges record 0 of a pushed snapshot; `traded` tells whether the price or volume moved.
    dmresult_t merge_broadcast(const qen::rs::recordset& rs, uint8_t& traded);

    friend class q_memory_reading;

protected:
    // The computing slots: each puts its value into `result` and answers 0, or 106 when the
    // present values do not allow it. They run under the lock of the calling operation.
    virtual dmresult_t get_calc_item(uint16_t item, qen::rs::field& field) const;
    virtual dmresult_t calc_item_196(float& result) const;
    virtual dmresult_t calc_item_199(uint8_t& result) const;
    virtual dmresult_t calc_item_201(float& result) const;
    virtual dmresult_t calc_item_202(float& result) const;
    virtual dmresult_t calc_item_341(float& result) const;
    virtual dmresult_t calc_item_224(float& result) const;
    virtual dmresult_t calc_item_225(float& result) const;
    virtual dmresult_t calc_item_226(float& result) const;
    virtual dmresult_t calc_item_203(float& result) const;
    virtual dmresult_t calc_item_198(uint8_t& result) const;
    virtual dmresult_t calc_item_198_from_record(const qen::rs::record& record);
    virtual dmresult_t calc_item_238(float& result) const;
    virtual dmresult_t calc_item_239(float& result) const;
    virtual dmresult_t calc_item_250(float& result) const;
    virtual dmresult_t calc_item_251(float& result) const;
    virtual dmresult_t calc_item_252(float& result) const;
    virtual dmresult_t calc_item_253(float& result) const;
    virtual dmresult_t calc_item_1108(float& result) const;
    virtual dmresult_t calc_item_1123(float& result) const;
    virtual dmresult_t calc_item_349(float& result) const;
    virtual dmresult_t calc_item_1129(float& result) const;
    virtual dmresult_t calc_item_1130(float& result) const;
    virtual dmresult_t calc_item_1124(float& result) const;
    virtual dmresult_t calc_item_324(double& result) const;
    virtual dmresult_t calc_item_337(uint8_t& result) const;
    virtual dmresult_t calc_item_350(float& result) const;

    using item_set = q_item_set;
    virtual dmresult_t pre_merge_field(const qen::rs::recordset& rs, int field_index, item_set& items,
                                       bool& price_flag, bool& volume_flag);
    virtual dmresult_t pre_merge_open_interest(const qen::rs::recordset& rs, int field_index, item_set& items);
    virtual dmresult_t add_dependent_items(uint16_t item, item_set& items);
    virtual dmresult_t add_dependent_items_five_levels(uint16_t item, item_set& items);
    virtual dmresult_t add_dependent_items_one_level(uint16_t item, item_set& items);

private:
    // Item number to field position of one record layout, built once per layout.
    class item_index {
    public:
        item_index() = default;
        explicit item_index(const dm_rec_info* info);
        int pos(uint16_t item) const { return item < m_pos.size() ? m_pos[item] : -1; }

    private:
        std::vector<int16_t> m_pos;
    };
    // A record of the store with its views made once: the bytes never move.
    struct held_record {
        std::unique_ptr<dm_record> record;
        item_index index;
        mutable std::vector<qen::rs::field> fields;  // views into the record's bytes
        explicit held_record(const std::shared_ptr<const dm_rec_info>& info);
        qen::rs::field* find(uint16_t item) const
        {
            const int p = index.pos(item);
            return p < 0 ? nullptr : &fields[static_cast<size_t>(p)];
        }
        qen::rs::record view() const;
    };

    // How the fields of one record layout meet the active and static records, worked out once
    // per layout: the tick, minute and bar stores fill the same layouts on every push, and the
    // server pushes the same layout every time.
    struct layout_plan {
        std::vector<qen::rs::rs_fieldinfo_t> layout;
        // Per field of the layout: the stored value when it has the field's type and width (a
        // plain byte copy), else null (the whole lookup, or the store does not hold the item).
        std::vector<qen::rs::field*> same;
        int time_at = -1;            // the layout's field of item 101
        bool carries_close = false;  // the layout holds item 106
        // The byte copies between a record of the layout and the stored values (into the
        // active record for a merged layout, out of the stores for a filled one), and the field
        // reaching furthest (among the copies of a merged layout, among all fields of a filled
        // one: when that one lies inside a record, they all do); -1 when the fields are taken
        // one by one in their order (an item twice, or a filled layout's fields overlapping).
        struct byte_copy {
            uint16_t at;  // offset in the layout's record
            uint8_t width;
            unsigned char* stored;
        };
        std::vector<byte_copy> copies;
        int furthest = -1;
        std::vector<int> looked_up;  // the fields without a byte copy, in order
        // A merged layout, made at its first merge: the fields whose items the merge's steps
        // work on (the others only mark their item and its dependents), the fields whose
        // dependents follow the merged values (the others' dependents are the same on every
        // push), the fields the steps read (those worked on and the time), and what is marked
        // the same on every push.
        std::vector<int> worked;
        std::vector<int> dependents_vary;
        std::vector<int> read;
        item_set plain_marks;
        bool marks_made = false;
        // The first fields of the items the trade side is worked out from, -1 when absent.
        int price_at = -1, first_auction_at = -1, second_auction_at = -1;
    };
    // Whether the merge's field steps do more for the item than mark it and its dependents.
    bool merge_works_on(uint16_t item) const;
    // Whether the dependents an item marks depend on the values merged (the day's high, low and
    // open follow the price), rather than on the item alone.
    static bool dependents_follow_values(uint16_t item) { return item == 103 || item == 229; }
    // The plan of a layout against the active record (`stored`: steps 1 to 3 of the lookup, for
    // a record to be filled; else the active record alone, for a record to be merged).
    layout_plan& plan_of(const qen::rs::record& layout, bool stored) const;
    // The reads and the fill with the lock held.
    void read_floats(std::span<float_read> reads) const;
    dmresult_t fill_held(qen::rs::recordset& rs, int index) const;
    dmresult_t fill_held(const qen::rs::record& target) const;
    // Steps 1 to 3 of the item lookup: a view of the stored value, or null.
    const qen::rs::field* find_stored(uint16_t item) const;
    // The whole lookup into a caller's variable: 0, 104, or the computing slot's result.
    template <class T>
    dmresult_t read(uint16_t item, T& value) const;
    float v(uint16_t item) const;
    double d(uint16_t item) const;
    uint8_t b(uint16_t item) const;
    // Stored value of an item of the active record, 0 when absent.
    float active_float(uint16_t item) const;
    double active_double(uint16_t item) const;
    template <class T>
    void write_active(uint16_t item, const T& value)
    {
        if (qen::rs::field* f = m_active->find(item)) {
            if constexpr (std::is_same_v<T, float>)
                q_set_float(*f, value);
            else
                f->set(value);
        }
    }
    // The amount or volume added by a merge, 0 when it went down; false when unchanged.
    template <class T>
    bool added_since_stored(uint16_t item, const qen::rs::field& incoming, double& added) const;
    static void insert(item_set& items, uint16_t item) { items.insert(item); }
    // A value's bytes between fields of one type and width; the numbers' widths inline.
    static void copy_bytes(unsigned char* to, const unsigned char* from, uint8_t width)
    {
        switch (width) {
        case 4: std::memcpy(to, from, 4); break;
        case 8: std::memcpy(to, from, 8); break;
        default: std::memmove(to, from, width); break;
        }
    }
    void copy_into_active(const qen::rs::record& from);
    void copy_into_active(const qen::rs::record& from, const layout_plan& plan);

    bool server_mode() const;
    float change_price() const;  // P of the computed items
    float base_price() const;    // Base of the computed items
    bool in_set_a() const { return m_market == 1 || m_market == 2 || m_market == 0x0A || m_market == 0x10; }
    bool in_set_b() const { return (m_market >= 5 && m_market <= 9) || m_market == 0x0B; }
    bool in_set_c() const { return m_market == 1 || m_market == 2 || m_market == 0x0A; }
    bool valid(float price) const { return price_is_valid(m_digits, price); }

    q_symbol* m_owner;
    q_module* m_module;
    uint8_t m_market;
    uint8_t m_digits;
    mutable qen::lock::spin_lock m_lock;
    qen::xdate m_trade_date;
    // Written under the lock; read without it by get_state, which every store asks on each push.
    std::atomic<DMState> m_state{DM_STATE_NONE};
    std::unique_ptr<held_record> m_active;
    std::unique_ptr<held_record> m_static;
    qen::xtime m_high_time;
    qen::xtime m_low_time;
    int64_t m_request_time = 0;

    // Scratch of the lookup's symbol items, written under the lock.
    mutable uint8_t m_scratch_u8 = 0;
    mutable uint16_t m_scratch_u16 = 0;
    mutable std::string m_scratch_text;
    mutable qen::xdate m_scratch_date;
    mutable qen::rs::field m_scratch_field;
    // The changed items of the merge in progress.
    item_set m_changed;
    q_reused_event<dm_evt_new_memory> m_event;
    // The plans made so far, a handful of layouts; written under the lock.
    mutable std::deque<layout_plan> m_fill_plans;  // a deque: a plan stays where it is as others join
    mutable std::deque<layout_plan> m_merge_plans;
    // The merge in progress: record 0 of the push, its fields and its plan.
    qen::rs::record m_pushed;
    std::vector<qen::rs::field> m_pushed_fields;
    layout_plan* m_pushed_plan = nullptr;
};

// The snapshot store read under one take of its lock, by a store across its reads of one push
// or check: the reads then take the lock no more. The store holds it after its own lock, in the
// order every store takes the two.
class q_memory_reading {
public:
    explicit q_memory_reading(const q_memory& memory) : m_memory(memory), m_guard(memory.m_lock) {}
    void get_float_items(std::span<q_memory::float_read> reads) const { m_memory.read_floats(reads); }
    // The same with the times at which the day's high and low last changed.
    void get_float_items(std::span<q_memory::float_read> reads, qen::xtime& high_time, qen::xtime& low_time) const
    {
        m_memory.read_floats(reads);
        high_time = m_memory.m_high_time;
        low_time = m_memory.m_low_time;
    }
    dmresult_t fill_record(qen::rs::recordset& rs, int index) const { return m_memory.fill_held(rs, index); }
    // The same into a record the store has in view already.
    dmresult_t fill_record(const qen::rs::record& target) const { return m_memory.fill_held(target); }
    dmresult_t get_item_322(double& value) const;

private:
    const q_memory& m_memory;
    qen::lock::scoped_lock m_guard;
};
