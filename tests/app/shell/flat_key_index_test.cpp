// The flat key index against an ordered map doing the same adds, re-adds and removals: with a
// hash that puts keys into three homes, the first and the last slot among them, look-ups walk
// long runs that wrap around the end of the table into another, and removals have later keys of
// the runs to move back.
#include "app/shell/flat_key_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The index's home of a hash is the top bits of hash * 0x9E3779B97F4A7C15: hash 0 has the first
// slot, and the hash whose product is all ones the last one, whatever the table's size.
constexpr std::uint64_t Inverse(std::uint64_t odd)
{
    std::uint64_t x = odd;  // right in the low 3 bits; each step doubles them
    for (int i = 0; i < 5; ++i) x *= 2 - odd * x;
    return x;
}
constexpr std::uint64_t kLastSlotHash = ~0ull * Inverse(0x9E3779B97F4A7C15ull);
static_assert(kLastSlotHash * 0x9E3779B97F4A7C15ull == ~0ull);

struct CrowdedHash {
    std::size_t operator()(const std::string& key) const
    {
        const std::uint64_t homes[] = {0, kLastSlotHash, 0x0123456789ABCDEFull};
        return homes[std::hash<std::string>()(key) % 3];
    }
};

using Index = FlatKeyIndex<std::string, CrowdedHash, std::equal_to<>>;

void ExpectSame(const Index& index, const std::map<std::string, std::int32_t>& model, int key_count)
{
    for (int k = 0; k < key_count; ++k) {
        const std::string key = "key" + std::to_string(k);
        const std::int32_t* id = index.find(key);
        const auto m = model.find(key);
        if (m == model.end()) {
            EXPECT_EQ(id, nullptr) << key;
        } else {
            ASSERT_NE(id, nullptr) << key;
            EXPECT_EQ(*id, m->second) << key;
        }
    }
}

TEST(FlatKeyIndexTest, AgreesWithAMapThroughAddsReAddsAndRemovals)
{
    constexpr int kKeys = 300;
    Index index;
    std::map<std::string, std::int32_t> model;
    EXPECT_EQ(index.find(std::string("key0")), nullptr);
    index.erase(std::string("key0"));  // nothing to remove in an empty index

    std::mt19937 random(20240611);  // fixed: the same sequence every run
    std::int32_t next_id = 1;
    for (int step = 0; step < 4000; ++step) {
        const std::string key = "key" + std::to_string(random() % kKeys);
        if (random() % 3 == 0) {
            index.erase(key);
            model.erase(key);
        } else {
            index.assign(key, next_id);
            model[key] = next_id++;
        }
        if (step % 250 == 0) ExpectSame(index, model, kKeys);
    }
    ExpectSame(index, model, kKeys);

    // Emptied by removals one by one, and then by clear.
    for (int k = 0; k < kKeys; k += 2) {
        index.erase("key" + std::to_string(k));
        model.erase("key" + std::to_string(k));
    }
    ExpectSame(index, model, kKeys);
    index.clear();
    model.clear();
    ExpectSame(index, model, kKeys);
    index.assign("again", 7);
    ASSERT_NE(index.find(std::string("again")), nullptr);
    EXPECT_EQ(*index.find(std::string("again")), 7);
}

TEST(FlatKeyIndexTest, AskingNearTheLastEntryFoundGivesWhatFindGives)
{
    // Ten keys entered in order, one given a new id, one removed (the last entry takes its
    // place): asked for in order, backwards and among absent keys.
    Index index;
    for (int k = 0; k < 10; ++k) index.assign("k" + std::to_string(k), 100 + k);
    index.assign("k3", 200);
    index.erase(std::string("k5"));
    const std::vector<std::vector<std::string>> orders = {
        {"k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9"},
        {"k9", "k8", "k7", "k6", "k5", "k4", "k3", "k2", "k1", "k0"},
        {"x", "k0", "y", "k1", "k9", "k6", "k7", "z"},
    };
    for (const auto& order : orders) {
        std::size_t near = 0;
        for (const std::string& key : order) {
            const std::int32_t* expected = index.find(key);
            const std::int32_t* found = index.find_near(key, near);
            ASSERT_EQ(found == nullptr, expected == nullptr) << key;
            if (found) EXPECT_EQ(*found, *expected) << key;
        }
    }
    EXPECT_EQ(*index.find(std::string("k3")), 200);
    EXPECT_EQ(index.find(std::string("k5")), nullptr);
}

}  // namespace
