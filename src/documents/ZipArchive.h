#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct zip;
struct zip_source;

namespace lintavo::documents {

// A zip container read from memory. Opening checks what its entries would
// expand to, so that no entry is read from an archive that would grow past
// ExpansionFactor times its size or past LongestExpansion; reading counts
// what the entries really give, in case their sizes lie.
class ZipArchive {
  public:
    explicit ZipArchive(std::string_view bytes);
    // The archive in the file of this name (its bytes), read from the file as
    // needed rather than held whole.
    struct InFile {
        std::string Name;
    };
    explicit ZipArchive(const InFile& file);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool Has(const std::string& name) const;
    // What the entry says it expands to, when that is within the allowance;
    // else 0. A hint for room to take at once, never trusted further.
    std::uint64_t DeclaredSize(const std::string& name) const;
    // The entry's bytes; throws DocumentError(DamagedContainer) when it is
    // missing or damaged.
    std::string Read(const std::string& name);
    // The same bytes handed to `piece` as they are expanded, a few KiB at a
    // time, for a reader that need not hold them all.
    void ReadInPieces(const std::string& name, const std::function<void(std::string_view)>& piece);
    // The same, expanded on a second thread a few pieces ahead of `piece`,
    // so that expanding and reading take the time of the slower, not of
    // both. Errors come in the same order as from ReadInPieces: what `piece`
    // throws at once, the archive's own after the pieces before it.
    void ReadInPiecesAhead(const std::string& name,
                           const std::function<void(std::string_view)>& piece);

  private:
    // Takes the source, opens the archive and checks what it would expand to.
    void Open(zip_source* source, std::uint64_t size);

    struct zip* zip_ = nullptr;
    std::uint64_t allowance_ = 0;  // bytes still to be expanded
};

}  // namespace lintavo::documents
