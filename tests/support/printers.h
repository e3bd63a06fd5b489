/*
 * GoogleTest finds these overloads by argument-dependent lookup, so they stay in the global
 * namespace; text is quoted but not escaped.
 */
#pragma once

// Lets test failures print Qt values as text.
#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{';
    // The separator precedes every entry but the first, and an empty list prints as {}.
    for (qsizetype index = 0; index < texts.size(); ++index)
        *out << (index ? ", " : "") << '"' << texts[index].toStdString() << '"';
    *out << '}';
}

inline void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << '(' << rect.x() << ", " << rect.y() << ' ' << rect.width() << 'x' << rect.height() << ')';
}
