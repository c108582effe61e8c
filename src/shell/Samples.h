#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>

namespace lintavo {

// The key of the sample record's scramble.
inline constexpr char SampleKey[] = "brimtale";

// Shifts every byte of text (codes 1 to 255) by the byte of the key at the same
// place, the key repeating; the unscramble gives every byte back. The yield
// runs between bytes, so that a window stays responsive.
QByteArray ScrambleText(QByteArrayView text, QByteArrayView key,
                        const std::function<void()>& yield = {});
QByteArray UnscrambleText(QByteArrayView text, QByteArrayView key,
                          const std::function<void()>& yield = {});

// The stored form of the sample record: the paths joined with "|", scrambled
// byte by byte in their UTF-8 form, kept as text of the codes 1 to 255.
QString ScrambledRecord(const QStringList& paths, const std::function<void()>& yield = {});
// The paths of a stored record.
QStringList UnscrambledRecord(const QString& stored, const std::function<void()>& yield = {});

// True when some entry has exactly this text (letter case counts).
bool IsInFileList(const QStringList& entries, const QString& path);

}  // namespace lintavo
