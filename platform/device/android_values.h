#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace platform {

// Named texts in the order they were first put, as an intent's extras or the content
// values of a media-store row hold them; putting a name again replaces its text.
class AndroidValues {
public:
    AndroidValues() = default;
    AndroidValues(std::initializer_list<QPair<QString, QString>> pairs);

    void put(const QString& name, const QString& text);
    std::optional<QString> value(const QString& name) const;
    const QList<QPair<QString, QString>>& pairs() const { return m_pairs; }

    bool operator==(const AndroidValues&) const = default;

private:
    QList<QPair<QString, QString>> m_pairs;
};

} // namespace platform
