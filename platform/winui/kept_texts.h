// Internal to the GUI layer: the shaped texts kept, in two generations. A text used again moves to
// the newer one, and when the newer one is full the older one is dropped: so the texts of the last
// few screens stay, and a screen of new texts costs no more than shaping them once. The texts stay
// in place while kept and are found through one table by their hashes: a text not kept is told so
// from a single row of the table, and keeping one allocates nothing.
#pragma once

#include "platform/winui/text_shaping.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qen::winui {

// A text in a font (a key of the shaping cache), with its hash worked out once.
struct TextKey {
    size_t hash;
    int font;
    QString text;
    TextKey(int f, const QString& t);
    bool operator==(const TextKey&) const = default;  // the hash first: other texts told apart without reading them
};

class KeptTexts {
public:
    static constexpr size_t kGenerationSize = 4096;
    KeptTexts();
    // The text's kept shape, moved into the newer generation; null where it is not kept.
    ShapedText* use(const TextKey& key);
    // Keeps the text, not kept yet, in the newer generation: its shape is for the caller to fill.
    ShapedText& add(TextKey key);

private:
    static constexpr size_t kMostTexts = 2 * kGenerationSize;
    static constexpr size_t kRows = 2 * kMostTexts;  // half full at most: a search ends soon
    struct Entry {
        TextKey key{0, QString()};
        ShapedText shaped;
        unsigned generation = 0;  // 0: not in use
    };
    // A row of the table: the entry (its place plus one, 0 for none) and some of its hash's bits.
    struct Row {
        uint32_t bits = 0;
        uint32_t entry = 0;
    };
    static uint32_t bits_of(size_t hash) { return static_cast<uint32_t>(hash >> 20); }
    void enter(uint32_t at);
    void turn_over();  // the newer generation full: it becomes the older one

    std::vector<Row> rows_;
    std::vector<Entry> entries_;  // never grows past the room it is made with: entries stay in place
    std::vector<uint32_t> unused_;
    unsigned newer_ = 1;  // the newer generation's number, the older one's one less
    size_t in_newer_ = 0;
};

}  // namespace qen::winui
