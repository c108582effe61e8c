#include "collect/NameOrder.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <vector>

namespace lintavo {

namespace {

QCollator NameCollator() {
    QLocale locale;
    // Under the C locale the collator only compares code units and ignores
    // the numeric mode, which would put "a10" before "a2" on a machine that
    // sets no language at all.
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

}  // namespace

void SortInNameOrder(QStringList& names) {
    if (names.size() < 2) return;
    const QCollator collator = NameCollator();
    // A folder may hold tens of thousands of names: one key each, made once,
    // is far cheaper than collating every pair the sort compares.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(static_cast<std::size_t>(names.size()));
    for (const QString& name : std::as_const(names)) keys.push_back(collator.sortKey(name));
    std::vector<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Names equal but for case ("Notes", "notes") still need one fixed order,
    // not whichever the folder's listing happened to give.
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int byKey = keys[a].compare(keys[b]);
        return byKey != 0 ? byKey < 0 : names[a] < names[b];
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const qsizetype i : order) sorted.append(names[i]);
    names = std::move(sorted);
}

}  // namespace lintavo
