#include "platform/codec/copy_plan.h"

#include <array>
#include <cstring>
#include <optional>

namespace {

uint32_t end_of(const qen::rs::rs_fieldinfo_t& f) { return uint32_t{f.offset} + f.width; }

void note_reach(int& reach, const qen::rs::rs_fieldinfo_t* fields, int pos) {
    if (reach < 0 || end_of(fields[pos]) > end_of(fields[reach])) reach = pos;
}

// Plans kept per thread; a pair is its two descriptor arrays, compared byte for byte.
constexpr std::size_t kept_plans = 8;

struct kept_plan {
    std::vector<qen::rs::rs_fieldinfo_t> dst, src;
    std::optional<copy_plan> plan;

    bool is_for(const qen::rs::rs_fieldinfo_t* d, uint16_t dn, const qen::rs::rs_fieldinfo_t* s,
                uint16_t sn) const {
        return plan && dst.size() == dn && src.size() == sn &&
               (dn == 0 || std::memcmp(dst.data(), d, dn * sizeof *d) == 0) &&
               (sn == 0 || std::memcmp(src.data(), s, sn * sizeof *s) == 0);
    }
};

// The thread's kept plans. Its end is marked in a flag without a destructor, which stays readable
// while the thread's other thread-local objects are destroyed: one of those that copies records
// (a quote module closed from an exit-time destructor) then works out its plan anew.
struct kept_plans_of_thread {
    std::array<kept_plan, kept_plans> kept;
    std::size_t next_victim = 0;
    ~kept_plans_of_thread();
};

thread_local bool kept_plans_gone = false;

kept_plans_of_thread::~kept_plans_of_thread() { kept_plans_gone = true; }

}  // namespace

const copy_plan& copy_plan_for(const qen::rs::rs_fieldinfo_t* dst_fields, uint16_t dst_count,
                               const qen::rs::rs_fieldinfo_t* src_fields, uint16_t src_count,
                               std::optional<copy_plan>& spare) {
    if (kept_plans_gone) return spare.emplace(dst_fields, dst_count, src_fields, src_count);
    thread_local kept_plans_of_thread plans;
    for (kept_plan& k : plans.kept)
        if (k.is_for(dst_fields, dst_count, src_fields, src_count)) return *k.plan;
    kept_plan& k = plans.kept[plans.next_victim];
    plans.next_victim = (plans.next_victim + 1) % kept_plans;
    k.dst.assign(dst_fields, dst_fields + dst_count);
    k.src.assign(src_fields, src_fields + src_count);
    k.plan.emplace(dst_fields, dst_count, src_fields, src_count);
    return *k.plan;
}

copy_plan::copy_plan(const qen::rs::rs_fieldinfo_t* dst_fields, uint16_t dst_count,
                     const qen::rs::rs_fieldinfo_t* src_fields, uint16_t src_count) {
    for (uint16_t d = 0; d < dst_count; ++d) {
        const qen::rs::rs_fieldinfo_t& df = dst_fields[d];
        const qen::rs::rs_fieldinfo_t* sf = nullptr;
        for (uint16_t s = 0; s < src_count && sf == nullptr; ++s)
            if (src_fields[s].itemno == df.itemno) sf = &src_fields[s];
        if (sf == nullptr) continue;
        note_reach(m_dst_reach, dst_fields, d);
        note_reach(m_src_reach, src_fields, static_cast<int>(sf - src_fields));
        if (sf->type != df.type || sf->width != df.width) {
            m_conversions.push_back({df, *sf});
            continue;
        }
        // Extend the previous move when this field follows it in both records.
        if (!m_moves.empty()) {
            block_move& last = m_moves.back();
            if (last.dst_offset + last.len == df.offset && last.src_offset + last.len == sf->offset) {
                last.len += df.width;
                continue;
            }
        }
        m_moves.push_back({df.offset, sf->offset, df.width});
    }
}

bool copy_plan::apply(unsigned char* dst_record, const unsigned char* src_record) const {
    for (const block_move& m : m_moves) {
        unsigned char* to = dst_record + m.dst_offset;
        const unsigned char* from = src_record + m.src_offset;
        // Fixed sizes let the common single-field moves compile to one load and store.
        switch (m.len) {
            case 4: std::memcpy(to, from, 4); break;
            case 8: std::memcpy(to, from, 8); break;
            case 2: std::memcpy(to, from, 2); break;
            case 1: *to = *from; break;
            default: std::memcpy(to, from, m.len); break;
        }
    }
    bool all = true;
    for (const conversion& c : m_conversions) {
        qen::rs::field to(c.dst.type, c.dst.width, dst_record + c.dst.offset);
        const qen::rs::field from(c.src.type, c.src.width,
                                  const_cast<unsigned char*>(src_record) + c.src.offset);
        all = to.copy(from) && all;
    }
    return all;
}

bool copy_plan::apply_if_inside(const qen::rs::record& dst, const qen::rs::record& src, bool& converted) const {
    if (m_dst_reach < 0) {  // no field in common
        converted = true;
        return true;
    }
    if (dst.get_field_buffer(m_dst_reach) == nullptr || src.get_field_buffer(m_src_reach) == nullptr)
        return false;
    converted = apply(dst.get_buffer(), src.get_buffer());
    return true;
}
