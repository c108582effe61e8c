// For each file named: the encoding the reader takes it to be, the SHA-1 of
// the text it reads (in UTF-8), and the charset detector's own best guess with
// its confidence and its confidence in a Western European reading,
// tab-separated. The accuracy script (encoding-accuracy.sh)
// tallies these.

#include "textfile/LegacyEncoding.h"
#include "textfile/TextFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    using namespace lintavo;
    for (int at = 1; at < argc; ++at) {
        QFile file(QString::fromLocal8Bit(argv[at]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: cannot read\n", argv[at]);
            return 1;
        }
        const QByteArray bytes = file.readAll();
        const CharsetGuess guess = GuessCharset(bytes);
        const WholeText text = DecodeWholeText(bytes);
        const QByteArray hash = QCryptographicHash::hash(
            QStringView(text.Text.data(), static_cast<qsizetype>(text.Text.size())).toUtf8(),
            QCryptographicHash::Sha1);
        std::printf("%s\t%s\t%s\t%s\t%d\t%d\n", argv[at], EncodingName(text.Encoding),
                    hash.toHex().constData(), guess.Name.c_str(), guess.Confidence,
                    guess.WesternConfidence);
    }
    return 0;
}
