// Shaped texts kept in two generations, found through one table of open addressing.
#include "platform/winui/kept_texts.h"

#include <QHash>

#include <algorithm>

namespace qen::winui {

TextKey::TextKey(int f, const QString& t) : hash(qHash(t, static_cast<size_t>(f))), font(f), text(t) {}

KeptTexts::KeptTexts() : rows_(kRows) { entries_.reserve(kMostTexts); }

ShapedText* KeptTexts::use(const TextKey& key) {
    Entry* found = nullptr;
    for (size_t i = key.hash & (kRows - 1);; i = (i + 1) & (kRows - 1)) {
        const Row row = rows_[i];
        if (row.entry == 0) return nullptr;
        Entry& e = entries_[row.entry - 1];
        if (row.bits == bits_of(key.hash) && e.key == key) {
            found = &e;
            break;
        }
    }
    if (found->generation == newer_) return &found->shaped;
    if (in_newer_ >= kGenerationSize) {
        found->generation = newer_ + 1;  // goes on into the next newer generation
        turn_over();
    }
    found->generation = newer_;
    ++in_newer_;
    return &found->shaped;
}

ShapedText& KeptTexts::add(TextKey key) {
    if (in_newer_ >= kGenerationSize) turn_over();
    // At most a full older generation and the newer one not full yet are in use: there is room.
    uint32_t at;
    if (!unused_.empty()) {
        at = unused_.back();
        unused_.pop_back();
    } else {
        at = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[at];
    e.key = std::move(key);
    e.generation = newer_;
    ++in_newer_;
    enter(at);
    return e.shaped;
}

void KeptTexts::enter(uint32_t at) {
    const size_t hash = entries_[at].key.hash;
    size_t i = hash & (kRows - 1);
    while (rows_[i].entry != 0) i = (i + 1) & (kRows - 1);
    rows_[i] = {bits_of(hash), at + 1};
}

// The older generation's texts are dropped and the table made again of the others: rows are never
// taken out one by one, so a search needs no marks of rows once used.
void KeptTexts::turn_over() {
    ++newer_;
    in_newer_ = 0;
    std::fill(rows_.begin(), rows_.end(), Row{});
    for (uint32_t at = 0; at < entries_.size(); ++at) {
        Entry& e = entries_[at];
        if (e.generation == 0) continue;
        if (e.generation + 1 >= newer_) {
            enter(at);
        } else {
            e = Entry();
            unused_.push_back(at);
        }
    }
}

}  // namespace qen::winui
