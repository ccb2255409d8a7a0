#pragma once
// A map with a fixed number of entries for drawn pictures, faces and other things that are costly to
// make and keyed by a pixel size: when full, the least recently used entry goes (or, for a cache made
// with `Eviction::oldest_stored`, the first one stored, a hit not counting as a use).
//
// Not thread-safe: each cache belongs to the thread that draws with it (the user-interface thread).

#include <cstddef>
#include <list>
#include <map>
#include <utility>

namespace kx {

enum class Eviction { least_recently_used, oldest_stored };

template <typename Key, typename Value>
class BoundedCache {
public:
    explicit BoundedCache(size_t capacity, Eviction eviction = Eviction::least_recently_used)
        : capacity_(capacity < 1 ? 1 : capacity), eviction_(eviction) {}

    // The stored value, or nullptr. The pointer stays valid until the next `put` or `clear`.
    [[nodiscard]] const Value* find(const Key& key) {
        const auto found = index_.find(key);
        if (found == index_.end()) return nullptr;
        if (eviction_ == Eviction::least_recently_used) order_.splice(order_.end(), order_, found->second);
        return &found->second->second;
    }

    const Value& put(const Key& key, Value value) {
        if (const auto found = index_.find(key); found != index_.end()) {
            found->second->second = std::move(value);
            if (eviction_ == Eviction::least_recently_used) order_.splice(order_.end(), order_, found->second);
            return found->second->second;
        }
        while (order_.size() >= capacity_) {
            index_.erase(order_.front().first);
            order_.pop_front();
        }
        order_.emplace_back(key, std::move(value));
        index_.emplace(key, std::prev(order_.end()));
        return order_.back().second;
    }

    // The stored value, made by `make()` and stored when missing.
    template <typename Make>
    const Value& get_or_make(const Key& key, Make make) {
        if (const Value* found = find(key)) return *found;
        return put(key, make());
    }

    void clear() {
        index_.clear();
        order_.clear();
    }
    [[nodiscard]] size_t size() const { return order_.size(); }
    [[nodiscard]] size_t capacity() const { return capacity_; }
    [[nodiscard]] bool contains(const Key& key) const { return index_.count(key) != 0; }

private:
    using Entries = std::list<std::pair<Key, Value>>;
    size_t capacity_;
    Eviction eviction_;
    Entries order_;  // oldest first
    std::map<Key, typename Entries::iterator> index_;
};

}  // namespace kx
