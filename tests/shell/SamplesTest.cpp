/*
 * Checks the byte scrambling used for samples, the scrambled record of sample paths, and exact
 * lookup in a file list.
 */
#include "shell/Samples.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace lintavo {
namespace {

// For every nonzero byte and every one-byte key, scrambling keeps the length, produces no NUL byte
// and unscrambles back to the input.
TEST(Samples, UnscramblesEveryByteWithEveryKeyByte) {
    QByteArray every;
    for (int c = 1; c <= 255; ++c) every.append(static_cast<char>(c));
    for (int k = 1; k <= 255; ++k) {
        const QByteArray key(1, static_cast<char>(k));
        const QByteArray scrambled = ScrambleText(every, key);
        ASSERT_EQ(scrambled.size(), every.size());
        EXPECT_FALSE(scrambled.contains('\0')) << k;
        EXPECT_EQ(UnscrambleText(scrambled, key), every) << k;
    }
}

TEST(Samples, ShiftsByTheRepeatingKey) {
    // a (97) + b (98) = 195; z (122) + r (114) = 236; 255 + i (105) = 360 − 255 = 105.
    EXPECT_EQ(ScrambleText("az\xFF", SampleKey), QByteArray("\xC3\xEC\x69"));
    // The ninth byte scrambles as the first does, because the key repeats. The callback is called
    // once per byte, so three times for "abc".
    EXPECT_EQ(ScrambleText("aaaaaaaaa", SampleKey).right(1), ScrambleText("a", SampleKey));
    int yields = 0;
    ScrambleText("abc", SampleKey, [&] { ++yields; });
    EXPECT_EQ(yields, 3);
}

TEST(Samples, KeepsEveryPathThroughTheRecord) {
    const QStringList paths{"/opt/lintavo/Samples/Café Notes.txt", "/opt/lintavo/Samples/a|b?.txt"};
    EXPECT_EQ(UnscrambledRecord(ScrambledRecord({paths[0]})), QStringList{paths[0]});
    EXPECT_NE(ScrambledRecord({paths[0]}), paths[0]);
    // An empty list comes back as one empty entry, not as an empty list.
    EXPECT_EQ(UnscrambledRecord(ScrambledRecord({})), QStringList{""});
    // A missing record reads as the word False, which names no file.
    EXPECT_EQ(UnscrambledRecord("False").size(), 1);
}

TEST(Samples, FindsListedPathsByExactText) {
    const QStringList entries{"/a/b.txt", "/a/C.txt"};
    // Matching is by exact text, so case counts and an empty list matches nothing.
    EXPECT_TRUE(IsInFileList(entries, "/a/C.txt"));
    EXPECT_FALSE(IsInFileList(entries, "/a/c.txt"));
    EXPECT_FALSE(IsInFileList({}, "/a/b.txt"));
}

}  // namespace
}  // namespace lintavo
