#pragma once

#include <QStringList>

namespace lintavo {

// Puts the names in the order a file manager shows them: by name in the
// user's locale, letter case aside, with runs of digits compared as numbers
// ("a2" before "a10" before "B1"); names that differ only in case, upper case
// first.
void SortInNameOrder(QStringList& names);

}  // namespace lintavo
