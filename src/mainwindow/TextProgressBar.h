#pragma once

#include <QProgressBar>

namespace lintavo {

// A progress bar whose text is shown as given: the stock bar reads %p, %v and
// %m in its text as the value, the maximum and the percentage, which turns a
// file named "100%p.txt" into a number.
class TextProgressBar : public QProgressBar {
  public:
    using QProgressBar::QProgressBar;
    QString text() const override { return format(); }
};

}  // namespace lintavo
