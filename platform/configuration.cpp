#include "platform/configuration.h"

#include "platform/log.h"

#include <QFile>
#include <QStandardPaths>

namespace platform {

Configuration Configuration::standard()
{
    const QString publisher_site = QStringLiteral("https://quelt.co");
    Configuration configuration;
    configuration.define(QStringLiteral("servidor"), publisher_site);
    configuration.define(QStringLiteral("paginaComunidad"), publisher_site);
    configuration.define(QStringLiteral("paginaPropina"), publisher_site);
    configuration.define(QStringLiteral("paginaGustar"), publisher_site);
    configuration.define(QStringLiteral("usuario"), QString());
    configuration.define(QStringLiteral("idiomaPrueba"), QStringLiteral("42"));
    configuration.define(QStringLiteral("llave1"), QStringLiteral("Tq7\u00b7#LupRk;.mwd?"));
    configuration.define(QStringLiteral("llave2"), QStringLiteral("\u00b7hiyGrtN=+[)kb.>"));
    configuration.define(QStringLiteral("dropboxToken"), QString(), Secrecy::secret);
    configuration.define(QStringLiteral("comandoCorreo"), QStringLiteral("xdg-email"));
    configuration.define(QStringLiteral("dropboxRefreshToken"), QString(), Secrecy::secret);
    configuration.define(QStringLiteral("dropboxAppKey"), QString());
    configuration.define(QStringLiteral("dropboxApi"), QStringLiteral("https://api.dropboxapi.com"));
    configuration.define(QStringLiteral("dropboxContent"), QStringLiteral("https://content.dropboxapi.com"));
    return configuration;
}

void Configuration::define(const QString& name, const QString& default_value, Secrecy secrecy)
{
    if (!m_entries.contains(name))
        m_order.append(name);
    Entry entry;
    entry.secrecy = secrecy;
    // Secrets have no built-in value: only the user's own configuration gives one.
    if (secrecy == Secrecy::plain)
        entry.value = default_value;
    m_entries.insert(name, entry);
}

bool Configuration::is_secret(const QString& name) const
{
    const auto found = m_entries.constFind(name);
    return found != m_entries.constEnd() && found->secrecy == Secrecy::secret;
}

void Configuration::set(const QString& name, const QString& value)
{
    auto found = m_entries.find(name);
    if (found == m_entries.end()) {
        define(name, value);
        return;
    }
    found->value = value;
}

std::optional<QString> Configuration::value(const QString& name) const
{
    const auto found = m_entries.constFind(name);
    if (found == m_entries.constEnd())
        return std::nullopt;
    return found->value;
}

QString Configuration::file_path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kolma.conf");
}

// Words are not separated: "dropboxToken" becomes "KOLMA_DROPBOXTOKEN".
QString Configuration::environment_name(const QString& name)
{
    return QStringLiteral("KOLMA_") + name.toUpper();
}

Expected<void> Configuration::read_file(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return unexpected(QStringLiteral("Cannot read the configuration file ") + path +
                          QStringLiteral(": ") + file.errorString());
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString line = lines[index].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            return unexpected(path + QStringLiteral(":") + QString::number(index + 1) +
                              QStringLiteral(": expected a line \"name = value\""));
        const QString name = line.left(equals).trimmed();
        if (!is_defined(name)) {
            Log::error(path + QStringLiteral(":") + QString::number(index + 1) +
                       QStringLiteral(": unknown configuration name ") + name);
            continue;
        }
        set(name, line.mid(equals + 1).trimmed());
    }
    return {};
}

void Configuration::read_environment(const QProcessEnvironment& environment)
{
    for (const QString& name : std::as_const(m_order)) {
        const QString variable = environment_name(name);
        if (environment.contains(variable))
            set(name, environment.value(variable));
    }
}

Expected<void> Configuration::read_arguments(QStringList& arguments)
{
    QStringList rest;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
        if (!argument.startsWith(QStringLiteral("--")) || !is_defined(name)) {
            rest.append(argument);
            continue;
        }
        // Other users can read a process's options, so a secret given as one is refused.
        if (is_secret(name))
            return unexpected(QStringLiteral("The option --") + name +
                              QStringLiteral(" is not accepted: give it in the configuration file or as ") +
                              environment_name(name));
        if (equals >= 0) {
            set(name, argument.mid(equals + 1));
            continue;
        }
        if (index + 1 >= arguments.size())
            return unexpected(QStringLiteral("The option --") + name + QStringLiteral(" needs a value"));
        set(name, arguments[++index]);
    }
    arguments = rest;
    return {};
}

Expected<void> Configuration::read_all(QStringList& arguments, const QProcessEnvironment& environment)
{
    // A failure here returns before the environment and the options are looked at.
    if (auto read = read_file(file_path()); !read)
        return read;
    read_environment(environment);
    return read_arguments(arguments);
}

} // namespace platform
