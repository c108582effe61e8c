#pragma once

#include "engine/ErrorReporter.h"
#include "engine/StringProcessing.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lintavo {

// An ordered collection whose items are also filed under unique string keys
// that compare without regard to (ASCII) letter case. Positions count from 1.
// The key index is one flat open-addressing table of positions, so a lookup
// costs one hash of the key and, as a rule, one comparison.
template <typename T>
class KeyedCollection {
public:
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    bool empty() const { return items_.empty(); }

    T& Item(int32_t position) { return items_[static_cast<std::size_t>(position - 1)]; }
    const T& Item(int32_t position) const { return items_[static_cast<std::size_t>(position - 1)]; }

    // The position of the item filed under key, or 0 when there is none.
    int32_t PositionOf(std::u16string_view key) const noexcept {
        if (slots_.empty()) return 0;
        for (std::size_t slot = HashOf(key) & mask(); slots_[slot] != 0; slot = (slot + 1) & mask()) {
            if (SameKey(keys_[static_cast<std::size_t>(slots_[slot] - 1)], key)) return slots_[slot];
        }
        return 0;
    }

    // Appends the item under key and returns its position; a key that is
    // already present is an error.
    int32_t Add(T item, std::u16string key) {
        if (PositionOf(key) != 0) throw ComponentError("This key is already associated with an element of this collection");
        if ((items_.size() + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
        items_.push_back(std::move(item));
        keys_.push_back(std::move(key));
        const auto position = static_cast<int32_t>(items_.size());
        Place(keys_.back(), position);
        return position;
    }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }

private:
    static std::size_t HashOf(std::u16string_view key) noexcept {
        std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the folded code units
        for (char16_t c : key) {
            hash ^= StringProcessing::ToLower(c);
            hash *= 1099511628211ull;
        }
        return static_cast<std::size_t>(hash ^ (hash >> 29));
    }

    static bool SameKey(std::u16string_view a, std::u16string_view b) noexcept {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (StringProcessing::ToLower(a[i]) != StringProcessing::ToLower(b[i])) return false;
        }
        return true;
    }

    std::size_t mask() const { return slots_.size() - 1; }

    void Place(std::u16string_view key, int32_t position) {
        std::size_t slot = HashOf(key) & mask();
        while (slots_[slot] != 0) slot = (slot + 1) & mask();
        slots_[slot] = position;
    }

    void Rehash(std::size_t size) {
        slots_.assign(size, 0);
        for (std::size_t i = 0; i < keys_.size(); ++i) Place(keys_[i], static_cast<int32_t>(i + 1));
    }

    std::vector<T> items_;
    std::vector<std::u16string> keys_;
    std::vector<int32_t> slots_;  // positions of items, 0 for a free slot
};

}  // namespace lintavo
