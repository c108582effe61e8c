/*
 * Builds the text of the error message box and shortens the display title to a caption.
 */
#include "shell/ErrorReport.h"

namespace lintavo {

QString ErrorReportText(std::string_view origin, std::string_view description, int line) {
    return QString::fromUtf8(description.data(), static_cast<qsizetype>(description.size())) +
           QStringLiteral("\r\n") +
           QString::fromUtf8(origin.data(), static_cast<qsizetype>(origin.size())) +
           QStringLiteral("at line ") + QString::number(line) + QStringLiteral("\r\r") +
           QStringLiteral("Please email screenshot of this message to ") +
           QString::fromLatin1(SupportAddress);
}

QString ApplicationTitle(const QString& displayTitle) {
    QString title = displayTitle;
    // A do-while loop always drops at least one word. For example, "A B" becomes "A", and a title
    // with no space stays as it is.
    do {
        const qsizetype space = title.lastIndexOf(u' ');
        if (space < 0) break;
        title.truncate(space);
    } while (title.size() > 40);
    return title;
}

}  // namespace lintavo
