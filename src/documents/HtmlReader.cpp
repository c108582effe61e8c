#include "documents/Readers.h"

#include "documents/ByteScan.h"

#include "textfile/TextFile.h"

#include <QByteArrayView>
#include <QString>

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace lintavo::documents {

namespace {

// Only the words are wanted, so the reader goes through the markup once,
// keeping no tree: a tag either breaks the text, hides what it holds or does
// nothing. Time and memory stay linear however the elements nest, and a large
// page costs little more than its bytes.

using namespace std::string_view_literals;

bool IsHtmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiAlnum(char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9');
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

template <std::size_t N>
constexpr bool IsSorted(const std::array<std::string_view, N>& names) {
    return std::is_sorted(names.begin(), names.end());
}

// Elements that stand apart from the text around them: paragraphs, headings,
// list items, table cells and what holds them. Sorted.
constexpr std::array kBlocks{
    "address"sv, "article"sv, "aside"sv, "blockquote"sv, "caption"sv,  "center"sv,     "dd"sv,
    "details"sv, "div"sv,     "dl"sv,    "dt"sv,         "fieldset"sv, "figcaption"sv, "figure"sv,
    "footer"sv,  "form"sv,    "h1"sv,    "h2"sv,         "h3"sv,       "h4"sv,         "h5"sv,
    "h6"sv,      "header"sv,  "hr"sv,    "legend"sv,     "li"sv,       "main"sv,       "nav"sv,
    "ol"sv,      "p"sv,       "pre"sv,   "section"sv,    "summary"sv,  "table"sv,      "tbody"sv,
    "td"sv,      "tfoot"sv,   "th"sv,    "thead"sv,      "tr"sv,       "ul"sv};

static_assert(IsSorted(kBlocks));

// Elements whose content is no reading text, up to their own end tag. Sorted.
constexpr std::array kHidden{"button"sv, "math"sv, "noscript"sv, "object"sv,
                             "select"sv, "svg"sv,  "template"sv};

// Elements whose content is text up to their end tag, never markup. Sorted.
constexpr std::array kRawHidden{"iframe"sv, "script"sv, "style"sv, "textarea"sv};
constexpr std::array kRawShown{"noembed"sv, "noframes"sv, "xmp"sv};

// What a page's head holds; anything else starts the body. Sorted.
constexpr std::array kHeadContent{"base"sv,   "basefont"sv, "bgsound"sv,  "head"sv,
                                  "html"sv,   "link"sv,     "meta"sv,     "noscript"sv,
                                  "script"sv, "style"sv,    "template"sv, "title"sv};
// HTML elements that end an unclosed <svg> or <math> before them. Sorted.
constexpr std::array kLeaveForeign{
    "b"sv,       "big"sv,   "blockquote"sv, "body"sv,   "br"sv,     "center"sv, "code"sv, "dd"sv,
    "div"sv,     "dl"sv,    "dt"sv,         "em"sv,     "embed"sv,  "h1"sv,     "h2"sv,   "h3"sv,
    "h4"sv,      "h5"sv,    "h6"sv,         "head"sv,   "hr"sv,     "i"sv,      "img"sv,  "li"sv,
    "listing"sv, "menu"sv,  "meta"sv,       "nobr"sv,   "ol"sv,     "p"sv,      "pre"sv,  "ruby"sv,
    "s"sv,       "small"sv, "span"sv,       "strike"sv, "strong"sv, "sub"sv,    "sup"sv,  "table"sv,
    "tt"sv,      "u"sv,     "ul"sv,         "var"sv};

// The parts of a table, which mean nothing outside one. Sorted.
constexpr std::array kTableParts{"caption"sv, "tbody"sv, "td"sv, "tfoot"sv,
                                 "th"sv,      "thead"sv, "tr"sv};

static_assert(IsSorted(kLeaveForeign) && IsSorted(kTableParts) && IsSorted(kHidden) &&
              IsSorted(kRawHidden) && IsSorted(kRawShown) && IsSorted(kHeadContent));

// What the lists above say of an element, as bits.
enum Role : unsigned {
    kBlock = 1u << 0,
    kHiddenContent = 1u << 1,
    kRawHiddenContent = 1u << 2,
    kRawShownContent = 1u << 3,
    kInHead = 1u << 4,
    kLeavesForeign = 1u << 5,
    kTablePart = 1u << 6,
};

struct Element {
    std::string_view Name;
    unsigned Roles = 0;
};

// Every name of the lists once, sorted, with all its roles: a tag is looked
// up once. The entries past `Count` are empty.
struct ElementTable {
    std::array<Element, kBlocks.size() + kHidden.size() + kRawHidden.size() + kRawShown.size() +
                            kHeadContent.size() + kLeaveForeign.size() + kTableParts.size()>
        Elements{};
    std::size_t Count = 0;
};

constexpr ElementTable kElements = [] {
    ElementTable table;
    auto add = [&table](const auto& names, unsigned role) {
        for (const std::string_view name : names) {
            std::size_t index = 0;
            while (index < table.Count && table.Elements[index].Name != name) ++index;
            if (index == table.Count) table.Elements[table.Count++].Name = name;
            table.Elements[index].Roles |= role;
        }
    };
    add(kBlocks, kBlock);
    add(kHidden, kHiddenContent);
    add(kRawHidden, kRawHiddenContent);
    add(kRawShown, kRawShownContent);
    add(kHeadContent, kInHead);
    add(kLeaveForeign, kLeavesForeign);
    add(kTableParts, kTablePart);
    std::sort(table.Elements.begin(), table.Elements.begin() + table.Count,
              [](const Element& a, const Element& b) { return a.Name < b.Name; });
    return table;
}();

// Where a name is in kElements, or kElements.Count.
constexpr std::size_t ElementIndex(std::string_view name) {
    const auto* end = kElements.Elements.begin() + kElements.Count;
    const auto* found = std::lower_bound(
        kElements.Elements.begin(), end, name,
        [](const Element& element, std::string_view key) { return element.Name < key; });
    return found != end && found->Name == name
               ? static_cast<std::size_t>(found - kElements.Elements.begin())
               : kElements.Count;
}

unsigned RolesOf(std::size_t index) {
    return index < kElements.Count ? kElements.Elements[index].Roles : 0;
}

constexpr std::size_t kTableIndex = ElementIndex("table");

constexpr std::array<bool, 256> kStopsText = [] {
    std::array<bool, 256> stops{};
    stops['<'] = stops['&'] = stops[0] = true;
    return stops;
}();

void AppendUtf8(std::string& out, char32_t c) {
    xmlChar bytes[4];
    const int length = xmlCopyCharMultiByte(bytes, static_cast<int>(c));
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

// A numeric reference's character as browsers take it: the C1 range is read
// as Windows-1252, and what is no character becomes U+FFFD.
char32_t CharacterOfNumber(char32_t number) {
    if (number == 0 || number > 0x10FFFF || (number >= 0xD800 && number <= 0xDFFF)) return 0xFFFD;
    if (number >= 0x80 && number <= 0x9F) {
        const char byte = static_cast<char>(number);
        return DecodeWindows1252(QByteArrayView(&byte, 1)).front();
    }
    return number;
}

// The character a name stands for, from libxml2's table of HTML entities; 0
// when it names none.
char32_t CharacterOfName(std::string_view name) {
    std::array<char, 16> buffer{};
    if (name.size() >= buffer.size()) return 0;
    std::memcpy(buffer.data(), name.data(), name.size());
    const htmlEntityDesc* entity =
        htmlEntityLookup(reinterpret_cast<const xmlChar*>(buffer.data()));
    return entity == nullptr ? 0 : entity->value;
}

class HtmlText {
  public:
    HtmlText(std::string_view html, TextForm form) : html_(html), text_(form) {
        // The words of a page take no more bytes than the page.
        text_.Reserve(html.size());
    }

    Extracted Read() {
        while (at_ < html_.size()) {
            const std::size_t end = TextEnd(at_);
            Emit(html_.substr(at_, end - at_));
            at_ = end;
            if (at_ == html_.size()) break;
            if (html_[at_] == '\0') {
                ++at_;  // a browser shows nothing for it
            } else if (html_[at_] == '&') {
                std::string character;
                at_ = DecodeReference(at_, character);
                Emit(character);
            } else {
                ReadMarkup();
            }
        }
        Extracted extracted;
        text_.TakeInto(extracted);
        extracted.Title = std::move(title_);
        return extracted;
    }

  private:
    // Where the text from `from` meets markup, a reference or a NUL.
    std::size_t TextEnd(std::size_t from) const {
        std::size_t end = from;
        if constexpr (kWordScan) {
            for (; end + kWordBytes <= html_.size(); end += kWordBytes) {
                const std::uint64_t word = LoadWord(html_.data() + end);
                const std::uint64_t stops =
                    BytesEqual(word, '<') | BytesEqual(word, '&') | BytesEqual(word, 0);
                if (stops != 0) return end + FirstMarked(stops);
            }
        }
        while (end < html_.size() && !kStopsText[static_cast<unsigned char>(html_[end])]) ++end;
        return end;
    }

    // Words go to the text unless hidden; before the body, white space is
    // dropped and anything else starts the body, as a browser reads it.
    void Emit(std::string_view words) {
        if (words.empty() || hidden_ > 0) return;
        if (inHead_) {
            if (std::all_of(words.begin(), words.end(), IsHtmlSpace)) return;
            inHead_ = false;
        }
        text_.Add(words);
    }

    // Reads "&...;" from `from`, giving its characters (the '&' itself when
    // it is no reference) and where the text goes on.
    std::size_t DecodeReference(std::size_t from, std::string& out) const {
        std::size_t at = from + 1;
        if (at < html_.size() && html_[at] == '#') {
            ++at;
            const bool hex = at < html_.size() && (html_[at] == 'x' || html_[at] == 'X');
            if (hex) ++at;
            const std::size_t digits = at;
            char32_t number = 0;
            for (; at < html_.size(); ++at) {
                const char c = html_[at];
                unsigned digit = 0;
                if (c >= '0' && c <= '9') {
                    digit = static_cast<unsigned>(c - '0');
                } else if (hex && Lower(c) >= 'a' && Lower(c) <= 'f') {
                    digit = static_cast<unsigned>(Lower(c) - 'a' + 10);
                } else {
                    break;
                }
                number = std::min<char32_t>(number * (hex ? 16 : 10) + digit, 0x110000);
            }
            if (at == digits) {
                out = "&";
                return from + 1;
            }
            if (at < html_.size() && html_[at] == ';') ++at;
            AppendUtf8(out, CharacterOfNumber(number));
            return at;
        }
        std::size_t end = at;
        while (end < html_.size() && end - at < 32 && IsAsciiAlnum(html_[end])) ++end;
        const std::string_view name = html_.substr(at, end - at);
        if (end < html_.size() && html_[end] == ';') {
            if (const char32_t c = CharacterOfName(name)) {
                AppendUtf8(out, c);
                return end + 1;
            }
        }
        // The Latin-1 names of old pages are read without their semicolon,
        // the longest that fits.
        for (std::size_t length = std::min<std::size_t>(name.size(), 6); length >= 2; --length) {
            const std::string_view prefix = name.substr(0, length);
            const char32_t c = CharacterOfName(prefix);
            if (c != 0 && c <= 0xFF && prefix != "apos") {
                AppendUtf8(out, c);
                return at + length;
            }
        }
        out = "&";
        return from + 1;
    }

    std::size_t Find(std::string_view what, std::size_t from) const {
        const std::size_t found = html_.find(what, from);
        return found == std::string_view::npos ? html_.size() : found;
    }

    // Past the next '>' from `from`, or the end.
    std::size_t PastClose(std::size_t from) const {
        const std::size_t close = Find(">", from);
        return close == html_.size() ? close : close + 1;
    }

    void ReadMarkup() {
        const std::size_t next = at_ + 1;
        const char c = next < html_.size() ? html_[next] : '\0';
        if (c == '!') {
            if (html_.substr(next, 3) == "!--") {
                const std::size_t body = next + 3;
                if (html_.substr(body, 1) == ">") {
                    at_ = body + 1;
                } else if (html_.substr(body, 2) == "->") {
                    at_ = body + 2;
                } else {
                    const std::size_t end = Find("-->", body);
                    at_ = end == html_.size() ? end : end + 3;
                }
            } else {
                at_ = PastClose(next);  // the document type, CDATA and the like
            }
        } else if (c == '?') {
            at_ = PastClose(next);
        } else if (c == '/') {
            const char first = next + 1 < html_.size() ? html_[next + 1] : '\0';
            if (IsAsciiLetter(first)) {
                ReadTag(next + 1, true);
            } else if (first == '>') {
                at_ = next + 2;
            } else if (next + 1 >= html_.size()) {
                Emit(html_.substr(at_));
                at_ = html_.size();
            } else {
                at_ = PastClose(next);
            }
        } else if (IsAsciiLetter(c)) {
            ReadTag(next, false);
        } else {
            Emit("<");
            ++at_;
        }
    }

    // A tag whose name starts at `from`: its name lower-cased, its attributes
    // passed over (a quoted value may hold '>'). A tag cut off by the end of
    // the file is none.
    void ReadTag(std::size_t from, bool end) {
        std::size_t at = from;
        // No element the reader knows has a longer name; a longer one stays
        // longer than any of them.
        std::array<char, 16> buffer;
        std::size_t length = 0;
        for (; at < html_.size() && !IsHtmlSpace(html_[at]) && html_[at] != '/' && html_[at] != '>';
             ++at) {
            if (length < buffer.size()) buffer[length++] = Lower(html_[at]);
        }
        const std::string_view name(buffer.data(), length);
        bool selfClosing = false;
        for (;;) {
            while (at < html_.size() && IsHtmlSpace(html_[at])) ++at;
            if (at >= html_.size()) {
                at_ = html_.size();
                return;
            }
            const char c = html_[at];
            if (c == '>') {
                ++at;
                break;
            }
            if (c == '/') {
                ++at;
                selfClosing = at < html_.size() && html_[at] == '>';
                continue;
            }
            selfClosing = false;
            // An attribute: its name, then perhaps '=' and a value.
            ++at;
            while (at < html_.size() && !IsHtmlSpace(html_[at]) && html_[at] != '/' &&
                   html_[at] != '>' && html_[at] != '=')
                ++at;
            while (at < html_.size() && IsHtmlSpace(html_[at])) ++at;
            if (at >= html_.size() || html_[at] != '=') continue;
            ++at;
            while (at < html_.size() && IsHtmlSpace(html_[at])) ++at;
            if (at < html_.size() && (html_[at] == '"' || html_[at] == '\'')) {
                const std::size_t close = html_.find(html_[at], at + 1);
                if (close == std::string_view::npos) {
                    at_ = html_.size();
                    return;
                }
                at = close + 1;
            } else {
                while (at < html_.size() && !IsHtmlSpace(html_[at]) && html_[at] != '>') ++at;
            }
        }
        at_ = at;
        if (end) {
            EndTag(name);
        } else {
            StartTag(name, selfClosing);
        }
    }

    void StartTag(std::string_view name, bool selfClosing) {
        const std::size_t index = ElementIndex(name);
        const unsigned roles = RolesOf(index);
        if (hidden_ > 0 && (hiddenBy_ == "svg" || hiddenBy_ == "math") && (roles & kLeavesForeign))
            hidden_ = 0;
        if (hidden_ > 0) {
            if (name == hiddenBy_) ++hidden_;
        } else {
            if (inHead_ && !(roles & kInHead)) inHead_ = false;
            if (name == "br") text_.LineBreak();
            const bool outOfPlace = (roles & kTablePart) && openBlocks_[kTableIndex] == 0;
            if ((roles & kBlock) && !outOfPlace) {
                text_.EndParagraph();
                ++openBlocks_[index];
            }
            // Foreign elements may close themselves; HTML ones may not.
            if ((roles & kHiddenContent) && !(selfClosing && (name == "svg" || name == "math"))) {
                hiddenBy_ = kElements.Elements[index].Name;
                hidden_ = 1;
            }
        }
        if (name == "title") {
            ReadRawText(name, true);
        } else if (name == "plaintext") {
            Emit(html_.substr(at_));
            at_ = html_.size();
        } else if (roles & (kRawShownContent | kRawHiddenContent)) {
            ReadRawText(name, false);
        }
    }

    void EndTag(std::string_view name) {
        if (hidden_ > 0) {
            if (name == hiddenBy_) --hidden_;
            return;
        }
        if (name == "br") text_.LineBreak();
        // An end tag that closes nothing is passed over, except that "</p>"
        // always stands for a paragraph.
        const std::size_t index = ElementIndex(name);
        if (!(RolesOf(index) & kBlock)) return;
        if (openBlocks_[index] > 0) {
            --openBlocks_[index];
        } else if (name != "p") {
            return;
        }
        text_.EndParagraph();
    }

    // The content of an element that holds text only, up to "</name"; its
    // references are decoded where `references` says so. A title in the head
    // is the document's title; elsewhere it is text like any other.
    void ReadRawText(std::string_view name, bool references) {
        std::size_t end = at_;
        for (;;) {
            end = Find("</", end);
            if (end == html_.size()) break;
            const std::size_t after = end + 2 + name.size();
            bool matches = after <= html_.size();
            for (std::size_t index = 0; matches && index < name.size(); ++index)
                matches = Lower(html_[end + 2 + index]) == name[index];
            if (matches && (after == html_.size() || IsHtmlSpace(html_[after]) ||
                            html_[after] == '/' || html_[after] == '>'))
                break;
            end += 2;
        }
        const std::string_view raw = html_.substr(at_, end - at_);
        at_ = end;
        const bool shown = !(RolesOf(ElementIndex(name)) & kRawHiddenContent);
        if (!shown) return;
        std::string content;
        if (references) {
            for (std::size_t at = 0; at < raw.size();) {
                const std::size_t amp = std::min(raw.find('&', at), raw.size());
                content.append(raw.substr(at, amp - at));
                if (amp == raw.size()) break;
                // References are decoded against the whole page: find them there.
                const std::size_t inPage =
                    static_cast<std::size_t>(raw.data() - html_.data()) + amp;
                std::string character;
                at = std::min(DecodeReference(inPage, character) -
                                  static_cast<std::size_t>(raw.data() - html_.data()),
                              raw.size());
                content += character;
            }
        } else {
            content.assign(raw);
        }
        if (name == "title" && inHead_ && hidden_ == 0) {
            if (!titleSeen_) title_ = CollapsedText(content);
            titleSeen_ = true;
        } else {
            Emit(content);
        }
    }

    std::string_view html_;
    std::size_t at_ = 0;
    ParagraphText text_;
    std::string title_;
    bool titleSeen_ = false;
    bool inHead_ = true;
    std::string_view hiddenBy_;  // a name in kElements
    int hidden_ = 0;
    std::array<std::size_t, kElements.Elements.size()> openBlocks_{};  // by index in kElements
};

}  // namespace

Extracted ReadHtmlUtf8(std::string_view utf8, TextForm form) {
    return HtmlText(utf8, form).Read();
}

std::string DecodedAsUtf8(std::string_view bytes) {
    const WholeText decoded =
        DecodeWholeText(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    const QByteArray utf8 = QStringView(decoded.Text).toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

namespace {

Extracted ReadHtmlAs(std::string_view bytes, TextForm form) {
    // Most pages are UTF-8 already and are read where they lie; the decoding
    // the text-file reader does would give the same characters.
    std::string_view body = bytes;
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    const bool marked = body.size() != bytes.size();
    if ((marked || body.find('\0') == std::string_view::npos) &&
        QByteArrayView(body.data(), static_cast<qsizetype>(body.size())).isValidUtf8())
        return ReadHtmlUtf8(body, form);
    return ReadHtmlUtf8(DecodedAsUtf8(bytes), form);
}

}  // namespace

Extracted ReadHtml(std::string_view bytes) {
    return ReadHtmlAs(bytes, TextForm::Utf8);
}

Extracted ReadHtmlAsUtf16(std::string_view bytes) {
    return ReadHtmlAs(bytes, TextForm::Utf16);
}

}  // namespace lintavo::documents
