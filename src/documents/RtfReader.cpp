#include "documents/Readers.h"

#include "textfile/TextFile.h"

#include <QByteArray>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace lintavo::documents {

namespace {

// Destinations whose content is no reading text: tables of fonts, colours and
// styles, pictures, fields' instructions, headers, footers, notes, the list
// numbers the reader would draw, and the document's properties (whose title is
// taken apart).
constexpr std::array<std::string_view, 44> kSkipped{
    "annotation", "atnauthor",  "atnid",         "author",    "bkmkend",     "bkmkstart",
    "category",   "colortbl",   "comment",       "company",   "datastore",   "doccomm",
    "falt",       "fldinst",    "fonttbl",       "footer",    "footerf",     "footerl",
    "footerr",    "footnote",   "generator",     "header",    "headerf",     "headerl",
    "headerr",    "info",       "keywords",      "latentstyles", "listtable", "listoverridetable",
    "listtext",   "nonshppict", "object",        "operator",  "pict",        "pntext",
    "pntxta",     "pntxtb",     "revtbl",        "rsidtbl",   "shpinst",     "stylesheet",
    "subject",    "themedata",
};

// A linear search of the 44 names, made for each control word that gets this far.
bool IsSkipped(std::string_view word) {
    return std::find(kSkipped.begin(), kSkipped.end(), word) != kSkipped.end();
}

// Control words that stand for one character.
std::string_view CharacterOf(std::string_view word) {
    if (word == "emdash") return "\u2014";
    if (word == "endash") return "\u2013";
    if (word == "bullet") return "\u2022";
    if (word == "lquote") return "\u2018";
    if (word == "rquote") return "\u2019";
    if (word == "ldblquote") return "\u201C";
    if (word == "rdblquote") return "\u201D";
    if (word == "tab" || word == "emspace" || word == "enspace" || word == "qmspace") return " ";
    return {};
}

// Copied onto groups_ at each '{' and restored at its '}', so a flag set inside a group ends with
// that group.
struct GroupState {
    bool skip = false;
    bool title = false;
    int unicodeSkip = 1;  // \ucN: the characters that follow \uN in place of it
};

class RtfParser {
  public:
    explicit RtfParser(std::string_view rtf) : rtf_(rtf) {}

    Extracted Parse() {
        while (at_ < rtf_.size()) {
            const char c = rtf_[at_++];
            if (c == '{') {
                Flush();
                groups_.push_back(state_);
                skipCount_ = 0;
            } else if (c == '}') {
                Flush();
                // An unmatched '}' leaves the state as it is rather than popping an empty stack.
                if (!groups_.empty()) {
                    state_ = groups_.back();
                    groups_.pop_back();
                }
                skipCount_ = 0;
            } else if (c == '\\') {
                Control();
            } else if (c != '\r' && c != '\n') {
                Byte(c);
            }
        }
        Flush();
        return {text_.Take(), CollapsedText(title_)};
    }

  private:
    // A character of the text in the document's code page, unless it stands
    // in for the \uN before it.
    void Byte(char c) {
        if (skipCount_ > 0) {
            --skipCount_;
            return;
        }
        if (state_.skip) return;
        bytes_ += c;
    }

    // Flushes first so that gathered bytes keep their place before the emitted character.
    void Emit(std::string_view utf8) {
        Flush();
        if (state_.skip) return;
        if (state_.title) {
            title_ += utf8;
        } else {
            text_.Add(utf8);
        }
    }

    // Whether the text goes to the title or the body depends on the state at the time of the
    // flush. This is why every state change flushes first.
    void Flush() {
        if (bytes_.empty()) return;
        const std::string utf8 = Decode(bytes_);
        bytes_.clear();
        if (state_.title) {
            title_ += utf8;
        } else {
            text_.Add(utf8);
        }
    }

    // Code pages 0 and 1252 are decoded as Windows-1252 and 65001 as UTF-8. Any other is tried as
    // "windows-N", so \ansicpg1251 gives "windows-1251", and a name Qt does not know falls back to
    // Windows-1252.
    std::string Decode(const std::string& bytes) {
        const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
        if (codePage_ != 1252 && codePage_ != 0) {
            QStringDecoder decoder(codePage_ == 65001
                                       ? QByteArray("UTF-8")
                                       : QByteArray("windows-") + QByteArray::number(codePage_));
            if (decoder.isValid()) return QString(decoder(view)).toStdString();
        }
        return QStringView(DecodeWindows1252(view)).toString().toStdString();
    }

    void Control() {
        if (at_ >= rtf_.size()) return;
        const char c = rtf_[at_];
        if (IsLetter(c)) return ControlWord();
        ++at_;
        switch (c) {
            case '\'':
                return HexByte();
            case '*':  // an optional destination this reader does not know
                state_.skip = true;
                return;
            case '~':
                if (skipCount_ > 0) --skipCount_; else Emit("\u00A0");
                return;
            case '_':
                if (skipCount_ > 0) --skipCount_; else Emit("-");
                return;
            case '-':  // where a word may be broken
                return;
            // A backslash before a raw line end ends a paragraph, as \par does.
            case '\r':
            case '\n':
                Flush();
                if (!state_.skip) text_.EndParagraph();
                return;
            default:  // \\, \{, \} and other escaped symbols stand for themselves
                Byte(c);
        }
    }

    // Reads at most two hex digits: "\'e9" gives byte 0xE9, decoded later in the code page. With
    // no digit, nothing is added and the next byte is read as usual.
    void HexByte() {
        int value = 0;
        int digits = 0;
        while (digits < 2 && at_ < rtf_.size()) {
            const char c = rtf_[at_];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) break;
            value = value * 16 + digit;
            ++digits;
            ++at_;
        }
        if (digits > 0) Byte(static_cast<char>(value));
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    void ControlWord() {
        const std::size_t start = at_;
        while (at_ < rtf_.size() && IsLetter(rtf_[at_]) && at_ - start < 32) ++at_;
        const std::string_view word = rtf_.substr(start, at_ - start);
        bool hasParameter = false;
        long parameter = 0;
        const std::size_t numberStart = at_;
        if (at_ < rtf_.size() && rtf_[at_] == '-') ++at_;
        while (at_ < rtf_.size() && rtf_[at_] >= '0' && rtf_[at_] <= '9' && at_ - numberStart < 11)
            ++at_;
        // A '-' with no digits is no parameter: at_ goes back and the '-' is read as text. Digits
        // that overflow a long leave parameter at 0.
        if (at_ > numberStart && rtf_[at_ - 1] != '-') {
            hasParameter = true;
            std::from_chars(rtf_.data() + numberStart, rtf_.data() + at_, parameter);
        } else {
            at_ = numberStart;
        }
        if (at_ < rtf_.size() && rtf_[at_] == ' ') ++at_;  // the delimiter is part of the word
        Apply(word, hasParameter, parameter);
    }

    void Apply(std::string_view word, bool hasParameter, long parameter) {
        if (word == "bin") {  // raw bytes follow, never text
            // \bin skips its byte count, clamped to what is left, before fallback counting, so it
            // never counts as a fallback character.
            at_ += static_cast<std::size_t>(std::clamp<long>(parameter, 0, static_cast<long>(rtf_.size() - at_)));
            return;
        }
        if (skipCount_ > 0) {
            --skipCount_;
            return;
        }
        if (word == "u" && hasParameter) return Unicode(parameter);
        if (word == "uc" && hasParameter) {
            state_.unicodeSkip = static_cast<int>(std::clamp<long>(parameter, 0, 8));
            return;
        }
        if (word == "ansicpg" && hasParameter) {
            Flush();
            codePage_ = static_cast<int>(parameter);
            return;
        }
        // Clearing skip lets the title be read inside \info, which is skipped; the group's text
        // goes to title_ until it closes.
        if (word == "title") {
            Flush();
            state_.title = true;
            state_.skip = false;
            return;
        }
        if (IsSkipped(word)) {
            Flush();
            state_.skip = true;
            return;
        }
        if (word == "par" || word == "sect" || word == "page" || word == "cell" || word == "row") {
            Flush();
            // Paragraph ends inside the title or a skipped destination are dropped.
            if (!state_.skip && !state_.title) text_.EndParagraph();
            return;
        }
        if (word == "line") {
            Flush();
            if (!state_.skip && !state_.title) text_.LineBreak();
            return;
        }
        if (const std::string_view character = CharacterOf(word); !character.empty()) Emit(character);
    }

    void Unicode(long parameter) {
        // A negative parameter is the signed 16-bit form: -3904 + 65536 = 61632.
        char32_t value = static_cast<char32_t>(parameter < 0 ? parameter + 65536 : parameter);
        if (value >= 0xD800 && value <= 0xDBFF) {
            pendingHigh_ = value;
        } else {
            if (value >= 0xDC00 && value <= 0xDFFF && pendingHigh_ != 0) {
                // A low surrogate joins a held high one: 0xD83D then 0xDE00 gives 0x1F600. A lone
                // surrogate, or a value past 0x10FFFF, becomes U+FFFD.
                value = 0x10000 + ((pendingHigh_ - 0xD800) << 10) + (value - 0xDC00);
            } else if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
                value = 0xFFFD;
            }
            pendingHigh_ = 0;
            Emit(QString::fromUcs4(&value, 1).toStdString());
        }
        // Set even after a high surrogate, whose fallback characters are swallowed too.
        skipCount_ = state_.unicodeSkip;
    }

    std::string_view rtf_;
    std::size_t at_ = 0;
    GroupState state_;
    std::vector<GroupState> groups_;
    int skipCount_ = 0;
    char32_t pendingHigh_ = 0;
    // Windows-1252 until \ansicpg changes it.
    int codePage_ = 1252;
    std::string bytes_;
    std::string title_;
    ParagraphText text_;
};

}  // namespace

Extracted ReadRtf(std::string_view bytes) {
    return RtfParser(bytes).Parse();
}

}  // namespace lintavo::documents
