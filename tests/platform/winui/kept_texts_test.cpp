// The kept texts follow their two generations exactly: a text used again moves to the newer one,
// and when the newer one is full the older one is dropped. A long run of texts used and added
// at random (the same text in several fonts, texts seen often and texts seen once) is checked at
// every step against two plain sets doing the same: found or not, and found with its own shape.
#include "platform/winui/kept_texts.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace qen::winui;

namespace {
constexpr size_t kGeneration = KeptTexts::kGenerationSize;

struct TwoSets {
    std::set<int> newer, older;
    void turn_over_when_full() {
        if (newer.size() < kGeneration) return;
        older = std::move(newer);
        newer.clear();
    }
    bool use(int text) {
        if (newer.count(text)) return true;
        if (!older.erase(text)) return false;
        turn_over_when_full();
        newer.insert(text);
        return true;
    }
    void add(int text) {
        turn_over_when_full();
        newer.insert(text);
    }
};

// Text n is the number n / 3 in font n % 3; its shape is marked with n as its advance.
TextKey KeyOf(int n) { return TextKey(n % 3, QString::number(n / 3)); }

TEST(KeptTextsTest, TextsStayAndGoAsTheirTwoGenerationsSay) {
    KeptTexts kept;
    TwoSets sets;
    std::mt19937 rng(11);
    const int many = static_cast<int>(3 * kGeneration), few = static_cast<int>(kGeneration / 4);
    std::uniform_int_distribution<int> any(0, many - 1), often(0, few - 1), pick(0, 3);
    for (int step = 0; step < 60000; ++step) {
        // A quarter of the uses are of a few texts drawn over and over.
        const int n = pick(rng) == 0 ? often(rng) : any(rng);
        const TextKey key = KeyOf(n);
        const ShapedText* found = kept.use(key);
        ASSERT_EQ(found != nullptr, sets.use(n)) << "text " << n << " at step " << step;
        if (found) {
            ASSERT_EQ(found->advance, n) << "text " << n << " found with another text's shape";
            continue;
        }
        ShapedText& made = kept.add(key);
        // A place used again holds nothing of the text dropped from it.
        ASSERT_EQ(made.advance, 0);
        ASSERT_EQ(made.coverage_serial, 0u);
        made.advance = n;
        made.coverage_serial = 1;
        sets.add(n);
    }
}
}  // namespace
