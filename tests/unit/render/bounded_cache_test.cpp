// The picture caches' bound: least recently used out, or oldest stored out where a hit must not count.

#include "render/bounded_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace kx {
namespace {

TEST(BoundedCache, EvictionOrder) {
    struct Case {
        Eviction eviction;
        const char* survivor;  // after a, b, c stored, a hit, d stored (capacity 3)
        const char* evicted;
    };
    for (const Case& c : {Case{Eviction::least_recently_used, "a", "b"}, Case{Eviction::oldest_stored, "b", "a"}}) {
        BoundedCache<std::string, int> cache(3, c.eviction);
        cache.put("a", 1);
        cache.put("b", 2);
        cache.put("c", 3);
        ASSERT_NE(cache.find("a"), nullptr);
        cache.put("d", 4);
        EXPECT_EQ(cache.size(), 3u);
        EXPECT_TRUE(cache.contains(c.survivor));
        EXPECT_FALSE(cache.contains(c.evicted));
        EXPECT_TRUE(cache.contains("d"));
    }
}

TEST(BoundedCache, GetOrMakeStoresOnceAndReplacesInPlace) {
    BoundedCache<int, std::string> cache(2);
    int made = 0;
    const auto make = [&] {
        ++made;
        return std::string("picture");
    };
    EXPECT_EQ(cache.get_or_make(7, make), "picture");
    EXPECT_EQ(cache.get_or_make(7, make), "picture");
    EXPECT_EQ(made, 1);
    cache.put(7, "other");  // same key: replaced, not added
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(*cache.find(7), "other");
    cache.clear();
    EXPECT_EQ(cache.find(7), nullptr);
    const BoundedCache<int, int> smallest(0);
    EXPECT_EQ(smallest.capacity(), 1u);  // never unbounded, never zero
}

}  // namespace
}  // namespace kx
