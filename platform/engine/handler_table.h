#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// The handlers that the screen's buttons call by name, with one whole-number argument
// (zero when the button gives none). A handler belongs to an object; once that object
// is gone the handler is quietly skipped.
class HandlerTable {
public:
    using Handler = std::function<void(int)>;

    void add(const QString& name, Handler handler, const QObject* owner = nullptr);
    bool contains(const QString& name) const { return m_entries.contains(name); }
    // Calls the handler; false when the name is unknown or its owner has gone.
    bool call(const QString& name, int argument = 0) const;
    // A callable that outlives this table: it holds the handler and a guard on its owner.
    std::function<void(int)> bound(const QString& name) const;
    QStringList names() const;

private:
    struct Entry {
        Handler handler;
        QPointer<const QObject> owner;
        bool owned = false;
    };
    QHash<QString, Entry> m_entries;
    QStringList m_order;
};

} // namespace platform
