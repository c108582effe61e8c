#include "documents/Readers.h"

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

}  // namespace

void ParagraphText::PutPending() {
    if (!text_.empty()) {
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
}

void ParagraphText::Add(std::string_view utf8) {
    std::size_t at = 0;
    while (at < utf8.size()) {
        // A run of ordinary bytes is copied at once, single spaces between
        // words included.
        std::size_t end = at;
        while (end < utf8.size()) {
            const auto c = static_cast<unsigned char>(utf8[end]);
            if (!kSpecial[c]) {
                ++end;
            } else if (c == ' ' && end > at && end + 1 < utf8.size() &&
                       !kSpecial[static_cast<unsigned char>(utf8[end + 1])]) {
                end += 2;
            } else {
                break;
            }
        }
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
