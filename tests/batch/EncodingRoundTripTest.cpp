// A source in an encoding without a mark is read in that encoding, condensed
// as its UTF-8 twin is, and its result is written back in the same encoding.

#include "batch/OneFileJob.h"

#include "QtPrinters.h"
#include "RecordingReporter.h"
#include "TempFolderTest.h"

#include <unicode/ucnv.h>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>

namespace lintavo {
namespace {

using namespace std::string_view_literals;
using testing::RecordingReporter;

// The text in the named encoding, by ICU's converter with its defaults.
QByteArray Encoded(std::string_view utf8, const char* charset) {
    // Room for four output bytes per input byte plus 16; if ICU still needs more, ucnv_convert
    // sets an overflow status, and the check below reports it.
    QByteArray bytes(static_cast<qsizetype>(utf8.size()) * 4 + 16, Qt::Uninitialized);
    // ICU calls expect a status that starts as success; a failure already in it makes them return
    // at once without converting.
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ucnv_convert(charset, "UTF-8", bytes.data(), static_cast<int32_t>(bytes.size()),
                     utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // that return void.
    EXPECT_TRUE(U_SUCCESS(status)) << charset << ": " << u_errorName(status);
    // The buffer started uninitialised, so only the first length bytes, the converted text, are
    // kept.
    bytes.truncate(length);
    return bytes;
}

// Spring market texts, written for these tests. A windows-125x text holds a
// character its ISO-8859 sibling lacks (quotation marks, a dash, ś), which is
// how the detector tells the two apart.
constexpr std::string_view kRussian =
    "Весной в нашей деревне открывается рынок. Фермеры привозят свежие овощи, молоко и мёд. "
    "Дети бегают между прилавками и просят сладости. Старый пекарь продаёт хлеб с тмином, и "
    "очередь к нему тянется до самой церкви.\r\n\r\nВечером площадь пустеет, но запах хлеба "
    "остаётся до утра. Пекарь всегда говорит, что хороший хлеб требует терпения.";
constexpr std::string_view kGreek =
    "Την άνοιξη η αγορά του χωριού ανοίγει ξανά. Οι αγρότες φέρνουν φρέσκα λαχανικά, γάλα και "
    "μέλι. Τα παιδιά τρέχουν ανάμεσα στους πάγκους και ζητούν γλυκά. Ο γέρος φούρναρης πουλάει "
    "ψωμί με σουσάμι, και η ουρά φτάνει ως την εκκλησία.\r\n\r\nΤο βράδυ η πλατεία αδειάζει, "
    "αλλά η μυρωδιά του ψωμιού μένει ως το πρωί.";
// Appended only in the windows-1253 row; the ISO-8859-7 row uses kGreek alone.
constexpr std::string_view kGreekQuoted =
    " Ο φούρναρης λέει πάντα: “Το καλό ψωμί θέλει υπομονή” – και έχει δίκιο.";
constexpr std::string_view kHebrew =
    "באביב נפתח השוק בכפר שלנו. החקלאים מביאים ירקות טריים, חלב ודבש. הילדים רצים בין הדוכנים "
    "ומבקשים ממתקים. האופה הזקן מוכר לחם עם שומשום, והתור אליו מגיע עד בית הכנסת.\r\n\r\nבערב "
    "הכיכר מתרוקנת, אבל ריח הלחם נשאר עד הבוקר.";
constexpr std::string_view kHebrewQuoted = " האופה אומר תמיד: “לחם טוב דורש סבלנות” – והוא צודק.";
// Vowel points are bytes ISO-8859-8 lacks: the detector still names it, and
// windows-1255 reads them.
constexpr std::string_view kHebrewPointed = " האופה קורא לו לֶחֶם.";
constexpr std::string_view kArabic =
    "في الربيع يفتح سوق القرية من جديد. يحمل المزارعون الخضار الطازجة والحليب والعسل. يركض "
    "الأطفال بين الأكشاك ويطلبون الحلوى. يبيع الخباز العجوز خبزا بالسمسم، ويمتد الطابور حتى "
    "المسجد.\r\n\r\nفي المساء تفرغ الساحة، لكن رائحة الخبز تبقى حتى الصباح.";
constexpr std::string_view kArabicQuoted =
    " يقول الخباز دائما: “الخبز الجيد يحتاج إلى صبر” – وهو محق.";
constexpr std::string_view kTurkish =
    "İlkbaharda köyümüzün pazarı yeniden açılır. Çiftçiler taze sebze, süt ve bal getirir. "
    "Çocuklar tezgâhların arasında koşar ve şeker ister. Yaşlı fırıncı susamlı ekmek satar ve "
    "kuyruk caminin önüne kadar uzanır.\r\n\r\nAkşam meydan boşalır, ama ekmeğin kokusu sabaha "
    "kadar kalır.";
constexpr std::string_view kTurkishQuoted =
    " Fırıncı hep şöyle der: “İyi ekmek sabır ister” – ve haklıdır.";
constexpr std::string_view kPolish =
    "Wiosną w naszej wsi znowu otwiera się targ. Rolnicy przywożą świeże warzywa, mleko i miód. "
    "Dzieci biegają między straganami i proszą o słodycze. Stary piekarz sprzedaje chleb z "
    "kminkiem, a kolejka sięga aż do kościoła.\r\n\r\nWieczorem plac pustoszeje, ale zapach "
    "chleba zostaje do rana.";
constexpr std::string_view kSimplifiedChinese =
    "春天的时候，我们村里的集市又开张了。农民们带来新鲜的蔬菜、牛奶和蜂蜜。孩子们在摊位之间跑来跑去"
    "，"
    "向大人要糖吃。\r\n\r\n老面包师卖芝麻面包，排队的人一直排到寺庙门口。到了晚上，广场空了，"
    "可是面包的香味一直留到第二天早上。";
constexpr std::string_view kTraditionalChinese =
    "春天的時候，我們村裡的市集又開張了。農民們帶來新鮮的蔬菜、牛奶和蜂蜜。孩子們在攤位之間跑來跑去"
    "，"
    "向大人要糖吃。\r\n\r\n老麵包師賣芝麻麵包，排隊的人一直排到廟門口。到了晚上，廣場空了，"
    "可是麵包的香味一直留到第二天早上。";
constexpr std::string_view kJapanese =
    "春になると、村の市場がまた開きます。農家の人たちは新鮮な野菜や牛乳、はちみつを運んできます。"
    "子どもたちは屋台の間を走り回り、お菓子をねだります。\r\n\r\n年老いたパン屋はごまのパンを売り、"
    "行列はお寺の前まで続きます。夕方になると広場は空になりますが、パンの香りは朝まで残ります。";
constexpr std::string_view kKorean =
    "봄이 되면 우리 마을의 시장이 다시 열립니다. 농부들은 신선한 채소와 우유와 꿀을 가져옵니다. "
    "아이들은 가판대 사이를 뛰어다니며 사탕을 달라고 조릅니다.\r\n\r\n늙은 빵집 주인은 참깨 빵을 "
    "팔고, 줄은 교회 앞까지 이어집니다. 저녁이 되면 광장은 비지만, 빵 냄새는 아침까지 남습니다.";

constexpr std::string_view kFrench =
    "Au printemps, le marché du village rouvre ses portes. Les fermiers apportent des légumes "
    "frais, du lait et du miel à bon prix : 3 € le pot. Les enfants courent entre les étals et "
    "réclament des bonbons.\r\n\r\nLe vieux boulanger vend un pain au sésame, et la file "
    "d’attente s’étire jusqu’à l’église.";
constexpr std::string_view kGerman =
    "Im Frühling öffnet der Markt unseres Dorfes wieder. Die Bauern bringen frisches Gemüse, "
    "Milch und Honig. Die Kinder laufen zwischen den Ständen umher und betteln um Süßigkeiten."
    "\r\n\r\nDer alte Bäcker verkauft Sesambrot „frisch aus dem Ofen“, und die Schlange "
    "reicht bis zur Kirche.";

// One row of the suite. The UTF-8 text followed by extra is converted into charset, and reading it
// back must detect encoding. word must convert to wordBytes, so that the row also proves ICU made
// the expected bytes.
struct RoundTripCase {
    // Joined with charset to form the test name, so each language and charset pair must be unique
    // among the rows.
    const char* language;
    const char* charset;  // ICU's name, for making the source
    // The value the detector must report for the converted text, and the one the condensed result
    // must carry.
    TextEncoding encoding;
    std::string_view text;
    std::string_view extra;  // appended to the text, where the charset needs it
    std::string_view word;   // a word of the text, and its bytes as iconv writes them
    // Lowercase hex with no separators, because it is compared with QByteArray::toHex output,
    // which has that form.
    std::string_view wordBytes;
};

// gtest picks up this overload to name a row in failure messages instead of dumping the struct's
// raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << c.language << " in " << c.charset;
}

// Where two rows of one language list different wordBytes, the same word has different bytes in
// the two charsets, so the conversion must really have used the named one.
const RoundTripCase kRoundTrips[] = {
    {"Russian", "windows-1251", TextEncoding::Windows1251, kRussian, "", "рынок", "f0fbedeeea"},
    {"Russian", "KOI8-R", TextEncoding::Koi8R, kRussian, "", "рынок", "d2d9cecfcb"},
    {"Russian", "ISO-8859-5", TextEncoding::Iso8859_5, kRussian, "", "рынок", "e0ebdddeda"},
    {"Greek", "ISO-8859-7", TextEncoding::Iso8859_7, kGreek, "", "αγορά", "e1e3eff1dc"},
    {"Greek", "windows-1253", TextEncoding::Windows1253, kGreek, kGreekQuoted, "αγορά",
     "e1e3eff1dc"},
    {"Hebrew", "ISO-8859-8", TextEncoding::Iso8859_8, kHebrew, "", "השוק", "e4f9e5f7"},
    {"Hebrew", "windows-1255", TextEncoding::Windows1255, kHebrew, kHebrewQuoted, "השוק",
     "e4f9e5f7"},
    {"HebrewPointed", "windows-1255", TextEncoding::Windows1255, kHebrew, kHebrewPointed, "לֶחֶם",
     "ecc6e7c6ed"},
    {"Arabic", "ISO-8859-6", TextEncoding::Iso8859_6, kArabic, "", "سوق", "d3e8e2"},
    {"Arabic", "windows-1256", TextEncoding::Windows1256, kArabic, kArabicQuoted, "سوق", "d3e6de"},
    {"Turkish", "ISO-8859-9", TextEncoding::Iso8859_9, kTurkish, "", "pazarı", "70617a6172fd"},
    {"Turkish", "windows-1254", TextEncoding::Windows1254, kTurkish, kTurkishQuoted, "pazarı",
     "70617a6172fd"},
    {"Polish", "ISO-8859-2", TextEncoding::Iso8859_2, kPolish, "", "świeże", "b6776965bf65"},
    {"Polish", "windows-1250", TextEncoding::Windows1250, kPolish, "", "świeże", "9c776965bf65"},
    {"SimplifiedChinese", "GB18030", TextEncoding::Gb18030, kSimplifiedChinese, "", "集市",
     "bcafcad0"},
    {"TraditionalChinese", "Big5", TextEncoding::Big5, kTraditionalChinese, "", "市集", "a5abb6b0"},
    {"Japanese", "Shift_JIS", TextEncoding::ShiftJis, kJapanese, "", "市場", "8e738fea"},
    {"Japanese", "EUC-JP", TextEncoding::EucJp, kJapanese, "", "市場", "bbd4beec"},
    {"Korean", "EUC-KR", TextEncoding::EucKr, kKorean, "", "시장", "bdc3c0e5"},
};

// Adds the row parameter to the temporary-folder fixture, so each row gets a folder of its own.
class EncodingRoundTripTest : public testing::TempFolderTest,
                              public ::testing::WithParamInterface<RoundTripCase> {
  protected:
    // Writes bytes under name and condenses them as a one-source batch. It expects a written
    // result with no report and the source left byte for byte as written. The result is returned
    // so that a UTF-8 run and a legacy run can be compared.
    OneFileResult Summarize(const QString& name, const QByteArray& bytes) {
        const QString source = Write(name, bytes);
        RecordingReporter reporter;
        // The trap routes the job's reports into reporter, whose list must stay empty here.
        Trap trap(reporter, BatchRunOrigin);
        // A batch holding only this source, so that no other source affects the chosen result
        // name.
        BatchSources batch({source});
        OneFileResult done = SummarizeOneFile(source, 50, {}, batch, trap);
        EXPECT_TRUE(done.Written);
        EXPECT_TRUE(reporter.reports.empty());
        EXPECT_EQ(Read(source), bytes);
        return done;
    }
};

// Three stages. First the ICU encoding is checked against the known bytes. Then the detector's
// read and write are checked alone. Finally the legacy file is condensed and compared with its
// UTF-8 twin.
TEST_P(EncodingRoundTripTest, ReadsCondensesAndWritesBackInTheSourcesEncoding) {
    const RoundTripCase& c = GetParam();
    // For example, the windows-1253 row appends the quoted Greek sentence after the market text.
    const std::string utf8 = std::string(c.text) + std::string(c.extra);
    const QByteArray legacy = Encoded(utf8, c.charset);
    // Stops the row if ICU's bytes for the word differ from the expected ones, since every later
    // comparison of bytes relies on this converter.
    ASSERT_EQ(Encoded(c.word, c.charset).toHex().toStdString(), c.wordBytes);
    // The word's bytes must also occur inside the full converted text, so the sample really holds
    // the bytes the row was chosen for.
    ASSERT_TRUE(
        legacy.contains(QByteArray::fromHex(QByteArray(c.wordBytes.data(), c.wordBytes.size()))));

    // Read from a freshly written file that has no byte order mark, so the encoding can only come
    // from detection.
    const TextFileContent read = ReadTextFile(Write("source.txt", legacy));
    EXPECT_EQ(EncodingName(read.Encoding), EncodingName(c.encoding));
    // The decoded text, CRLF pairs included, must equal the UTF-8 source exactly.
    EXPECT_EQ(QString::fromStdU16String(read.joined()), QString::fromUtf8(utf8));
    const QString copy = Path("copy.txt");
    // Written back in the detected encoding; hex with spaces makes a failure show which bytes
    // differ.
    WriteTextFile(read.joined(), copy, read.Encoding);
    EXPECT_EQ(Read(copy).toHex(' '), legacy.toHex(' '));

    // The UTF-8 run is the reference that the legacy run must match.
    const OneFileResult fromUtf8 = Summarize("utf8.txt", QByteArray::fromStdString(utf8));
    const OneFileResult fromLegacy = Summarize("legacy.txt", legacy);
    // Both results must exist before they are dereferenced below.
    ASSERT_TRUE(fromUtf8.Result && fromLegacy.Result);
    EXPECT_EQ(fromLegacy.Result->Encoding, c.encoding);
    EXPECT_EQ(fromLegacy.Result->SourceWords, fromUtf8.Result->SourceWords);
    EXPECT_EQ(fromLegacy.Result->SummaryWords, fromUtf8.Result->SummaryWords);
    const QByteArray result = Read(fromUtf8.OutputPath);
    // The legacy result, headers included, must be byte for byte the UTF-8 result converted into
    // the row's charset.
    EXPECT_EQ(Read(fromLegacy.OutputPath).toHex(' '),
              Encoded(result.toStdString(), c.charset).toHex(' '));
}

// The generator makes readable test names such as Russian_windows_1251.
INSTANTIATE_TEST_SUITE_P(Charsets, EncodingRoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) {
                             std::string name =
                                 std::string(info.param.language) + "_" + info.param.charset;
                             // gtest names allow only letters, digits and underscores, so "-" in a
                             // charset name becomes "_". The cast avoids passing a negative char
                             // to isalnum, which is undefined.
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace lintavo
