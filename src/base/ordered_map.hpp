/*
 * Keeps entries in a vector of optional slots, in insertion order, beside a hash index from each
 * key to its slot number. Lookups go through the index and iteration walks the slots. The two must
 * change together: a key is in the index exactly when its slot is filled.
 */
#pragma once
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace genestitch {

// A map that iterates in first-insertion order. Assigning to a present key keeps its place; a key
// that was erased and comes back goes to the end. Erasing leaves a hole that iteration skips.
template <typename Key, typename Value, typename Hash = std::hash<Key>>
class OrderedMap {
  public:
    using Entry = std::pair<Key, Value>;

    class const_iterator {
      public:
        // Skipping at once makes begin() land on a filled slot even when the first entries were
        // erased.
        const_iterator(const std::vector<std::optional<Entry>>* slots, std::size_t at)
            : slots_(slots), at_(at) {
            skip();
        }
        const Entry& operator*() const { return *(*slots_)[at_]; }
        const Entry* operator->() const { return &*(*slots_)[at_]; }
        const_iterator& operator++() {
            ++at_;
            skip();
            return *this;
        }
        // Compares positions only, so both iterators must come from the same map.
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

      private:
        void skip() {
            while (at_ < slots_->size() && !(*slots_)[at_]) ++at_;
        }
        const std::vector<std::optional<Entry>>* slots_;
        std::size_t at_;
    };

    // After a, b and c are set and b is erased, setting b again takes slot 3, behind c. A new
    // entry may reallocate the slots, which invalidates pointers that find() returned.
    void set(const Key& key, Value value) {
        auto [it, inserted] = index_.try_emplace(key, slots_.size());
        if (inserted)
            slots_.emplace_back(Entry{key, std::move(value)});
        else
            (*slots_[it->second]).second = std::move(value);
    }

    Value* find(const Key& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &(*slots_[it->second]).second;
    }
    const Value* find(const Key& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &(*slots_[it->second]).second;
    }
    bool contains(const Key& key) const { return index_.count(key) != 0; }

    bool erase(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        slots_[it->second].reset();
        index_.erase(it);
        // Holes are given back only here, when the last key goes; until then slot numbers in the
        // index must stay put. Repeated erasing and setting on a map that never empties keeps
        // lengthening `slots_`.
        if (index_.empty()) slots_.clear();
        return true;
    }

    void clear() {
        slots_.clear();
        index_.clear();
    }
    // The index is counted, since `slots_` includes the holes.
    std::size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    void reserve(std::size_t n) {
        slots_.reserve(n);
        index_.reserve(n);
    }

    const_iterator begin() const { return const_iterator(&slots_, 0); }
    const_iterator end() const { return const_iterator(&slots_, slots_.size()); }

    std::vector<Key> keys() const {
        std::vector<Key> out;
        out.reserve(size());
        for (const auto& entry : *this) out.push_back(entry.first);
        return out;
    }

  private:
    std::vector<std::optional<Entry>> slots_;
    std::unordered_map<Key, std::size_t, Hash> index_;
};

}  // namespace genestitch
