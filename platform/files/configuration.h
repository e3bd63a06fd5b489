#pragma once

#include "platform/engine/expected.h"

#include <QHash>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {

enum class Secrecy { plain, secret };

// Configuration values, read in rising priority from built-in defaults, the file
// kolma.conf in the user's configuration folder, KOLMA_<NAME> environment variables
// and command-line options (--name VALUE or --name=VALUE). A secret has no built-in
// value, is never written to the log, a screen or a file, and is not taken from an option.
//
// A value may come with a check that tidies it or tells why it cannot be used. A value
// that fails its check is refused: the setting keeps the value it had (from a source read
// earlier, or built in), and the refusal, naming the setting, where the value came from
// (never the value) and which value stays, is kept for whoever starts the application to report.
class Configuration {
public:
    // The value as it is to be used, or why it cannot be.
    using Check = std::function<Expected<QString>(const QString& value)>;

    // The configuration every build knows: its names, defaults, checks and secrets.
    static Configuration standard();

    void define(const QString& name, const QString& default_value, Secrecy secrecy = Secrecy::plain,
                Check check = {});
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

    // `source` says where the value came from, for a refusal's message.
    Expected<void> set(const QString& name, const QString& value,
                       const QString& source = QStringLiteral("the program"));
    std::optional<QString> value(const QString& name) const;
    QString text(const QString& name) const { return value(name).value_or(QString()); }
    // The messages of the values refused so far, in the order they were read.
    const QStringList& refusals() const { return m_refusals; }

    // Where the configuration file is looked for.
    static QString file_path();
    static QString environment_name(const QString& name);

private:
    struct Entry {
        std::optional<QString> value;
        std::optional<QString> built_in;
        // Where the value came from; none for the built-in value.
        std::optional<QString> source;
        Secrecy secrecy = Secrecy::plain;
        Check check;
    };
    QHash<QString, Entry> m_entries;
    QStringList m_order;
    QStringList m_refusals;
};

} // namespace platform
