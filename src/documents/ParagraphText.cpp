#include "documents/Readers.h"

#include "documents/ByteScan.h"

#include <algorithm>
#include <array>

namespace lintavo::documents {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// U+FB00 to U+FB06, EF AC 80 to EF AC 86 in UTF-8.
constexpr std::array<std::string_view, 7> kLigatures{"ff", "fi", "fl", "ffi", "ffl", "st", "st"};

// The bytes that may start white space, a soft hyphen or a ligature.
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> special{};
    for (const unsigned char c : {' ', '\t', '\n', '\r', '\f', '\v'}) special[c] = true;
    special[0xC2] = true;
    special[0xEF] = true;
    return special;
}();

// Where the run from `at` of bytes that go to the text as they are ends:
// bytes that are no white space, soft hyphen or ligature, and single spaces
// between them (never the run's first byte).
std::size_t PlainRunEnd(std::string_view utf8, std::size_t at) {
    std::size_t end = at;
    for (;;) {
        if constexpr (kWordScan) {
            // A word goes whole when it holds none of those bytes (nor any
            // other control, for simplicity) and each space in it is followed
            // by a byte that could go too.
            while (end + kWordBytes <= utf8.size()) {
                const std::uint64_t word = LoadWord(utf8.data() + end);
                const std::uint64_t spaces = BytesEqual(word, ' ');
                const std::uint64_t stops =
                    BytesBelow(word, 0x20) | BytesEqual(word, 0xC2) | BytesEqual(word, 0xEF);
                std::uint64_t blocked = stops | (spaces & ((spaces | stops) >> 8));
                if (end == at) blocked |= spaces & 0x80;
                if (LastMarked(spaces) &&
                    (end + kWordBytes == utf8.size() ||
                     kSpecial[static_cast<unsigned char>(utf8[end + kWordBytes])]))
                    blocked = 1;
                if (blocked != 0) break;
                end += kWordBytes;
            }
        }
        // Byte by byte past the word that stopped the scan.
        const std::size_t until = std::min(utf8.size(), end + kWordBytes);
        while (end < until) {
            const auto c = static_cast<unsigned char>(utf8[end]);
            if (!kSpecial[c]) {
                ++end;
            } else if (c == ' ' && end > at && end + 1 < utf8.size() &&
                       !kSpecial[static_cast<unsigned char>(utf8[end + 1])]) {
                end += 2;
            } else {
                return end;
            }
        }
        if (end >= utf8.size()) return end;
    }
}

}  // namespace

void ParagraphText::PutPending() {
    if (started_) {
        switch (pending_) {
            case Break::Space:
                text_ += ' ';
                break;
            case Break::Line:
                text_ += '\n';
                break;
            case Break::Paragraph:
                text_ += "\n\n";
                break;
            case Break::None:
                break;
        }
    }
    pending_ = Break::None;
    started_ = true;  // something follows at once
}

// The UTF-8 is decoded a block at a time while it is fresh in the cache.
constexpr std::size_t kDecodedBlock = std::size_t{1} << 16;

void ParagraphText::Decode(std::size_t bytes) {
    const std::size_t before = decoded_.size();
    decoded_.resize(before + bytes);
    const QChar* end =
        decoder_.appendToBuffer(reinterpret_cast<QChar*>(decoded_.data() + before),
                                QByteArrayView(text_.data(), static_cast<qsizetype>(bytes)));
    decoded_.resize(
        static_cast<std::size_t>(end - reinterpret_cast<const QChar*>(decoded_.data())));
    text_.erase(0, bytes);
}

// Decodes what is gathered up to the last character that may be whole: a
// character is never cut in two.
void ParagraphText::DecodeGathered() {
    std::size_t cut = text_.size();
    while (cut > 0 && (static_cast<unsigned char>(text_[cut - 1]) & 0xC0) == 0x80) --cut;
    if (cut > 0 && static_cast<unsigned char>(text_[cut - 1]) >= 0x80) --cut;
    Decode(cut);
}

void ParagraphText::Reserve(std::size_t bytes) {
    if (utf16_) {
        // No more UTF-16 code units than UTF-8 bytes.
        decoded_.reserve(bytes);
        text_.reserve(std::min(bytes, 2 * kDecodedBlock));
    } else {
        text_.reserve(bytes);
    }
}

std::string ParagraphText::Take() {
    return std::move(text_);
}

void ParagraphText::TakeInto(Extracted& extracted) {
    if (utf16_) {
        Decode(text_.size());
        extracted.Utf16 = std::move(decoded_);
    } else {
        extracted.Text = std::move(text_);
    }
}

void ParagraphText::Add(std::string_view utf8) {
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::size_t end = PlainRunEnd(utf8, at);
        if (end > at) {
            PutPending();
            text_.append(utf8.data() + at, end - at);
            at = end;
            continue;
        }
        const char c = utf8[at];
        if (IsSpace(c)) {
            Ask(Break::Space);
            ++at;
        } else if (c == '\xC2' && at + 1 < utf8.size() && utf8[at + 1] == '\xAD') {
            at += 2;  // soft hyphen
        } else if (c == '\xEF' && at + 2 < utf8.size() && utf8[at + 1] == '\xAC' &&
                   static_cast<unsigned char>(utf8[at + 2]) >= 0x80 &&
                   static_cast<unsigned char>(utf8[at + 2]) <= 0x86) {
            PutPending();
            text_.append(kLigatures[static_cast<unsigned char>(utf8[at + 2]) - 0x80]);
            at += 3;
        } else {
            PutPending();
            text_ += c;
            ++at;
        }
    }
    if (utf16_ && text_.size() >= kDecodedBlock) DecodeGathered();
}

void ParagraphText::AddStructured(std::string_view utf8) {
    std::size_t at = 0;
    while (at < utf8.size()) {
        std::size_t end = utf8.find('\n', at);
        if (end == std::string_view::npos) end = utf8.size();
        Add(utf8.substr(at, end - at));
        std::size_t breaks = 0;
        while (end < utf8.size() && utf8[end] == '\n') {
            ++breaks;
            ++end;
        }
        if (breaks == 1) LineBreak();
        if (breaks > 1) EndParagraph();
        at = end;
    }
}

std::string CollapsedText(std::string_view utf8) {
    ParagraphText text;
    text.Add(utf8);
    return text.Take();
}

}  // namespace lintavo::documents
