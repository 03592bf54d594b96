/*
 * Prints QString and QStringList through PrintTo overloads that googletest finds by
 * argument-dependent lookup, so they belong in the global namespace with the Qt types.
 */
#pragma once

// Shows Qt values readably in test failures.

#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{';
    for (const QString& s : list)
        *os << " \"" << s.toStdString() << '"';
    *os << " }";
}
