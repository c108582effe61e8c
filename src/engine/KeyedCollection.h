#pragma once

#include "engine/ErrorReporter.h"
#include "engine/StringProcessing.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lintavo {

// An ordered collection whose items are also filed under unique string keys
// that compare without regard to (ASCII) letter case. Positions count from 1.
//
// The key index is one flat open-addressing table. A slot holds the key's
// hash and, for keys of up to ShortKey code units (nearly every word), the key
// itself, so that a lookup as a rule reads one cache line of the table and
// nothing else.
template <typename T>
class KeyedCollection {
  public:
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    bool empty() const { return items_.empty(); }

    T& Item(int32_t position) { return items_[static_cast<std::size_t>(position - 1)]; }
    const T& Item(int32_t position) const { return items_[static_cast<std::size_t>(position - 1)]; }

    // The position of the item filed under key, or 0 when there is none.
    // Inline: the tokenizer looks up every word.
    [[gnu::always_inline]] int32_t PositionOf(std::u16string_view key) const noexcept {
        if (slots_.empty()) return 0;
        const std::uint32_t hash = HashOf(key);
        for (std::size_t at = hash & mask(); slots_[at].position != 0; at = (at + 1) & mask()) {
            const Slot& slot = slots_[at];
            if (slot.hash == hash && SameKey(KeyOf(slot), key)) {
                return slot.position;
            }
        }
        return 0;
    }

    // Appends the item under key and returns its position; a key that is
    // already present is an error.
    int32_t Add(T item, std::u16string key) {
        if (PositionOf(key) != 0) {
            throw ComponentError(
                "This key is already associated with an element of this collection");
        }
        if ((items_.size() + 1) * 4 > slots_.size() * 3)
            Rehash(slots_.empty() ? 16 : slots_.size() * 2);
        items_.push_back(std::move(item));
        keys_.push_back(std::move(key));
        Place(static_cast<int32_t>(items_.size()));
        return static_cast<int32_t>(items_.size());
    }

    // Room for `count` items, so that the key index does not grow on the way.
    void Reserve(std::size_t count) {
        std::size_t size = slots_.empty() ? 16 : slots_.size();
        while (count * 4 > size * 3) size *= 2;
        if (size != slots_.size()) Rehash(size);
        items_.reserve(count);
        keys_.reserve(count);
    }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }

  private:
    static constexpr std::size_t ShortKey = 11;

    struct alignas(32) Slot {
        int32_t position = 0;  // 0 for a free slot
        std::uint32_t hash = 0;
        std::uint16_t length = 0;  // of a short key; ShortKey + 1 for a longer one
        char16_t key[ShortKey] = {};
    };
    static_assert(sizeof(Slot) == 32);

    std::u16string_view KeyOf(const Slot& slot) const {
        if (slot.length <= ShortKey) return {slot.key, slot.length};
        return keys_[static_cast<std::size_t>(slot.position - 1)];
    }

    // Four code units at a time, each with bit 5 set: that folds the ASCII
    // letters' cases together and keeps equal keys' hashes equal.
    [[gnu::always_inline]] static std::uint32_t HashOf(std::u16string_view key) noexcept {
        constexpr std::uint64_t fold = 0x0020002000200020ull;
        std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ key.size();
        std::size_t i = 0;
        for (; i + 4 <= key.size(); i += 4) {
            const std::uint64_t chunk = std::uint64_t{key[i]} | std::uint64_t{key[i + 1]} << 16 |
                                        std::uint64_t{key[i + 2]} << 32 |
                                        std::uint64_t{key[i + 3]} << 48;
            hash = (hash ^ (chunk | fold)) * 0xFF51AFD7ED558CCDull;
        }
        std::uint64_t rest = 0;
        for (int shift = 0; i < key.size(); ++i, shift += 16)
            rest |= std::uint64_t{key[i]} << shift;
        hash = (hash ^ (rest | fold)) * 0xC4CEB9FE1A85EC53ull;
        return static_cast<std::uint32_t>(hash ^ (hash >> 29) ^ (hash >> 47));
    }

    [[gnu::always_inline]] static bool SameKey(std::u16string_view a,
                                               std::u16string_view b) noexcept {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i] && StringProcessing::ToLower(a[i]) != StringProcessing::ToLower(b[i]))
                return false;
        }
        return true;
    }

    std::size_t mask() const { return slots_.size() - 1; }

    void Place(int32_t position) {
        const std::u16string& key = keys_[static_cast<std::size_t>(position - 1)];
        Slot slot;
        slot.position = position;
        slot.hash = HashOf(key);
        if (key.size() <= ShortKey) {
            slot.length = static_cast<std::uint16_t>(key.size());
            std::copy(key.begin(), key.end(), slot.key);
        } else {
            slot.length = ShortKey + 1;  // a long key: read it from keys_
        }
        std::size_t at = slot.hash & mask();
        while (slots_[at].position != 0) at = (at + 1) & mask();
        slots_[at] = slot;
    }

    void Rehash(std::size_t size) {
        slots_.assign(size, Slot{});
        for (std::size_t i = 0; i < keys_.size(); ++i) Place(static_cast<int32_t>(i + 1));
    }

    std::vector<T> items_;
    std::vector<std::u16string> keys_;
    std::vector<Slot> slots_;
};

}  // namespace lintavo
