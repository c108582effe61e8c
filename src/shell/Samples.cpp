/*
 * Scrambles and unscrambles bytes with a repeating key, and stores the sample record's path list
 * as Latin-1 text of the scrambled UTF-8.
 */
#include "shell/Samples.h"

namespace lintavo {

namespace {

template <typename Shift>
QByteArray ShiftBytes(QByteArrayView text, QByteArrayView key, const std::function<void()>& yield,
                      Shift shift) {
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int c = static_cast<unsigned char>(text[i]);
        // With an empty key, every shift is zero and the bytes come back unchanged.
        const int k = key.isEmpty() ? 0 : static_cast<unsigned char>(key[i % key.size()]);
        out[i] = static_cast<char>(shift(c, k));
        if (yield) yield();
    }
    return out;
}

}  // namespace

QByteArray ScrambleText(QByteArrayView text, QByteArrayView key,
                        const std::function<void()>& yield) {
    return ShiftBytes(text, key, yield, [](int c, int k) {
        const int s = c + k;
        // Wraps within 1 to 255 by subtracting 255. For example, 200 + 100 gives 45, and
        // unscrambling gives 45 − 100 + 255 = 200.
        return s >= 256 ? s - 255 : s;
    });
}

QByteArray UnscrambleText(QByteArrayView text, QByteArrayView key,
                          const std::function<void()>& yield) {
    return ShiftBytes(text, key, yield, [](int c, int k) {
        const int s = c - k;
        return s <= 0 ? s + 255 : s;
    });
}

QString ScrambledRecord(const QStringList& paths, const std::function<void()>& yield) {
    // Latin-1 maps each scrambled byte to one character and back, so the record survives being
    // stored as text.
    return QString::fromLatin1(ScrambleText(paths.join(u'|').toUtf8(), SampleKey, yield));
}

QStringList UnscrambledRecord(const QString& stored, const std::function<void()>& yield) {
    return QString::fromUtf8(UnscrambleText(stored.toLatin1(), SampleKey, yield)).split(u'|');
}

bool IsInFileList(const QStringList& entries, const QString& path) {
    return entries.contains(path, Qt::CaseSensitive);
}

}  // namespace lintavo
