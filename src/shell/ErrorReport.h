#pragma once

#include <QString>

#include <string_view>

namespace lintavo {

// Where the error report asks the user to send a screenshot.
inline constexpr char SupportAddress[] = "support@lintavo.example";

// The text of the error report: the description, CR LF, the origin of the
// failing procedure and the number of the step that failed, CR CR, and the
// request to send a screenshot.
QString ErrorReportText(std::string_view origin, std::string_view description, int line);

// The caption of message boxes that name none of their own: the display title
// shortened by whole words to at most 40 characters, always by at least one
// word. A title of one word stays as it is.
QString ApplicationTitle(const QString& displayTitle);

}  // namespace lintavo
