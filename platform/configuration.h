#pragma once

#include "platform/expected.h"

#include <QHash>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

enum class Secrecy { plain, secret };

// Configuration values, read in rising priority from built-in defaults, the file
// kolma.conf in the user's configuration folder, KOLMA_<NAME> environment variables
// and command-line options (--name VALUE or --name=VALUE). A secret has no built-in
// value, is never written to the log, a screen or a file, and is not taken from an option.
class Configuration {
public:
    // The configuration every build knows: its names, defaults and secrets.
    static Configuration standard();

    void define(const QString& name, const QString& default_value, Secrecy secrecy = Secrecy::plain);
    bool is_defined(const QString& name) const { return m_entries.contains(name); }
    bool is_secret(const QString& name) const;
    QStringList names() const { return m_order; }

    // Lines "name = value"; "#" starts a comment line. A missing file is no error.
    Expected<void> read_file(const QString& path);
    void read_environment(const QProcessEnvironment& environment);
    // Takes the options it knows out of the arguments and leaves the rest in place.
    Expected<void> read_arguments(QStringList& arguments);
    // All four sources in order; the file is the one of the user's configuration folder.
    Expected<void>
    read_all(QStringList& arguments,
             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

    void set(const QString& name, const QString& value);
    std::optional<QString> value(const QString& name) const;
    QString text(const QString& name) const { return value(name).value_or(QString()); }

    // Where the configuration file is looked for.
    static QString file_path();
    static QString environment_name(const QString& name);

private:
    struct Entry {
        std::optional<QString> value;
        Secrecy secrecy = Secrecy::plain;
    };
    QHash<QString, Entry> m_entries;
    QStringList m_order;
};

} // namespace platform
