/*
 * Builds a table of named settings with defaults and checks, then lays values from a file, the
 * environment and the command line over it. The readers hand values to set, which runs the
 * setting's check, stores the text the check returns and remembers its source. A refused value is
 * noted and reading goes on, while a malformed line, a secret given as an option or an option
 * without its value ends the reading with an error. Settings must be defined before the readers
 * run, because these take defined names only.
 */
#include "platform/files/configuration.h"

#include "platform/device/system_language.h"
#include "platform/engine/log.h"

#include <QFile>
#include <QStandardPaths>
#include <QUrl>

namespace platform {

namespace {

// The cipher key text is built from fixed parts of this length (a shorter first part
// would change the key and leave every novel file unreadable).
constexpr qsizetype key_part_length = 16;

Expected<QString> check_key_part(const QString& value)
{
    // The size counts UTF-16 units, so a character outside the basic plane counts as two.
    if (value.size() != key_part_length)
        return unexpected(
            QStringLiteral("it must be %1 characters long, not %2").arg(key_part_length).arg(value.size()));
    return value;
}

// An address to open in a browser or to send requests to: empty (none configured), or
// http(s) with a host and neither query nor fragment.
Expected<QString> check_address(const QString& value)
{
    if (value.isEmpty())
        return value;
    const QUrl address(value, QUrl::StrictMode);
    const QString scheme = address.scheme();
    if (!address.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) ||
        address.host().isEmpty() || address.hasQuery() || address.hasFragment())
        return unexpected(QStringLiteral("it must be an http or https address with a host, as "
                                         "https://host.example"));
    return value;
}

// Request paths are appended to the service address, so it ends without "/".
Expected<QString> check_service_address(const QString& value)
{
    QString address = value;
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return check_address(address);
}

Expected<QString> check_language_code(const QString& value)
{
    bool whole = false;
    const int code = value.toInt(&whole);
    // The bound is the number of the unknown language, which is itself accepted and is the
    // default; a language numbered above it would be refused.
    constexpr int last = static_cast<int>(SystemLanguage::unknown);
    if (!whole || code < 0 || code > last)
        return unexpected(QStringLiteral("it must be a system language code from 0 to %1").arg(last));
    // Writing the number back gives one spelling for each code, so "07" is stored as "7".
    return QString::number(code);
}

// A count of bytes or milliseconds: a whole number above zero, written without a sign or a unit.
Expected<QString> check_positive_whole(const QString& value)
{
    bool whole = false;
    // Surrounding spaces are dropped, but "64k" or a number too large for 64 bits fails the
    // conversion and is refused like zero.
    const qint64 number = value.trimmed().toLongLong(&whole);
    if (!whole || number < 1)
        return unexpected(QStringLiteral("it must be a whole number above zero"));
    return QString::number(number);
}

} // namespace

// Makes the table that the readers then fill. The order of the definitions is also the order in
// which the environment is read.
Configuration Configuration::standard()
{
    // No address is built in: this project controls no host it could point at.
    Configuration configuration;
    configuration.define(QStringLiteral("servidor"), QString(), Secrecy::plain, check_service_address);
    configuration.define(QStringLiteral("paginaComunidad"), QString(), Secrecy::plain, check_address);
    configuration.define(QStringLiteral("paginaPropina"), QString(), Secrecy::plain, check_address);
    configuration.define(QStringLiteral("paginaGustar"), QString(), Secrecy::plain, check_address);
    configuration.define(QStringLiteral("usuario"), QString());
    configuration.define(QStringLiteral("idiomaPrueba"),
                         QString::number(static_cast<int>(SystemLanguage::unknown)), Secrecy::plain,
                         check_language_code);
    configuration.define(QStringLiteral("llave1"), QStringLiteral("Tq7\u00b7#LupRk;.mwd?"), Secrecy::plain,
                         check_key_part);
    configuration.define(QStringLiteral("llave2"), QStringLiteral("\u00b7hiyGrtN=+[)kb.>"), Secrecy::plain,
                         check_key_part);
    configuration.define(QStringLiteral("dropboxToken"), QString(), Secrecy::secret);
    configuration.define(QStringLiteral("comandoCorreo"), QStringLiteral("xdg-email"));
    configuration.define(QStringLiteral("dropboxRefreshToken"), QString(), Secrecy::secret);
    configuration.define(QStringLiteral("dropboxAppKey"), QString());
    configuration.define(QStringLiteral("dropboxApi"), QStringLiteral("https://api.dropboxapi.com"));
    configuration.define(QStringLiteral("dropboxContent"), QStringLiteral("https://content.dropboxapi.com"));
    // The largest picture, sound and novel text a fetch takes, in bytes, and the least a
    // transfer must bring in each window of milliseconds.
    configuration.define(QStringLiteral("tamannoMaximoImagen"), QString::number(qint64(64) << 20),
                         Secrecy::plain, check_positive_whole);
    // Shifting left by 20 multiplies by 1048576, so 256 gives 268435456 bytes, or 256 MiB.
    configuration.define(QStringLiteral("tamannoMaximoSonido"), QString::number(qint64(256) << 20),
                         Secrecy::plain, check_positive_whole);
    configuration.define(QStringLiteral("tamannoMaximoTexto"), QString::number(qint64(64) << 20),
                         Secrecy::plain, check_positive_whole);
    configuration.define(QStringLiteral("bytesMinimosVentana"), QString::number(16 * 1024), Secrecy::plain,
                         check_positive_whole);
    // With both defaults a transfer must bring 16384 bytes in 30000 milliseconds, about 546 bytes
    // a second.
    configuration.define(QStringLiteral("ventanaTransferencia"), QString::number(30000), Secrecy::plain,
                         check_positive_whole);
    return configuration;
}

// Adds a setting or replaces the whole entry of an existing one, including a value set earlier and
// its source. The default is stored without running the check, so it must already be in the form
// the check would return.
void Configuration::define(const QString& name, const QString& default_value, Secrecy secrecy, Check check)
{
    // A redefined name keeps its first place and is listed once, so the environment is not read
    // twice for it.
    if (!m_entries.contains(name))
        m_order.append(name);
    Entry entry;
    entry.secrecy = secrecy;
    entry.check = std::move(check);
    // Secrets have no built-in value: only the user's own configuration gives one.
    if (secrecy == Secrecy::plain)
        entry.built_in = default_value;
    entry.value = entry.built_in;
    m_entries.insert(name, entry);
}

bool Configuration::is_secret(const QString& name) const
{
    const auto found = m_entries.constFind(name);
    return found != m_entries.constEnd() && found->secrecy == Secrecy::secret;
}

// Stores a value that passes its check, or keeps the present one and returns the refusal. An
// undefined name is not refused: it becomes a new setting with this value as its default, and its
// source is not recorded. The readers do not get that far, since they pass defined names only.
Expected<void> Configuration::set(const QString& name, const QString& value, const QString& source)
{
    auto found = m_entries.find(name);
    if (found == m_entries.end()) {
        define(name, value);
        return {};
    }
    const Expected<QString> checked = found->check ? found->check(value) : Expected<QString>(value);
    if (checked) {
        // The checked text is stored, not the given one, because a check may rewrite it.
        found->value = *checked;
        found->source = source;
        return {};
    }
    // The value already in place passed its own check: a refused one further up leaves it.
    const QString kept = found->source ? QStringLiteral("it keeps the value from ") + *found->source
                                       : QStringLiteral("it keeps its built-in value");
    const QString refusal = QStringLiteral("The setting ") + name + QStringLiteral(" from ") + source +
                            QStringLiteral(" is refused: ") + checked.error() + QStringLiteral("; ") + kept;
    // The refusal is kept as well as returned, so it survives in callers that drop the result. It
    // names the setting and the source but does not quote the refused value.
    m_refusals.append(refusal);
    return unexpected(refusal);
}

std::optional<QString> Configuration::value(const QString& name) const
{
    const auto found = m_entries.constFind(name);
    // No value means the name is undefined, which differs from a setting defined with an empty
    // text.
    if (found == m_entries.constEnd())
        return std::nullopt;
    return found->value;
}

QString Configuration::file_path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kolma.conf");
}

QString Configuration::environment_name(const QString& name)
{
    // The setting servidor is read from KOLMA_SERVIDOR; names that differ only in case would share
    // one variable.
    return QStringLiteral("KOLMA_") + name.toUpper();
}

// Reads "name = value" lines; a missing file counts as success. A malformed line stops the
// reading, but the values set from the lines before it stay. When a name is repeated, the last
// accepted value wins.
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
        // Only a "#" that starts the line makes a comment; later in the line it belongs to the
        // value.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The first "=" divides the line, so "usuario = a=b" gives the value "a=b". Position 0
        // would mean an empty name and is refused like a missing sign.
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
        // A refusal is kept in refusals(), which the start reports.
        static_cast<void>(set(name, line.mid(equals + 1).trimmed(),
                              QStringLiteral("the configuration file ") + path + QStringLiteral(" line ") +
                                  QString::number(index + 1)));
    }
    return {};
}

void Configuration::read_environment(const QProcessEnvironment& environment)
{
    // Looking up the known names leaves other variables with the same prefix unread. A variable
    // that is present but empty still counts, so it can clear an address.
    for (const QString& name : std::as_const(m_order)) {
        const QString variable = environment_name(name);
        if (environment.contains(variable))
            static_cast<void>(set(name, environment.value(variable),
                                  QStringLiteral("the environment variable ") + variable));
    }
}

// Takes "--name=value" and "--name value" for defined names and leaves the other arguments in the
// list in their order. On an error the list is unchanged, though options read before it have
// already been applied.
Expected<void> Configuration::read_arguments(QStringList& arguments)
{
    QStringList rest;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        // In "--servidor=x" the sign is at 10, so 8 characters from position 2 give "servidor";
        // without a sign the length -1 takes the rest.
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
        const QString source = QStringLiteral("the option --") + name;
        if (equals >= 0) {
            static_cast<void>(set(name, argument.mid(equals + 1), source));
            continue;
        }
        if (index + 1 >= arguments.size())
            return unexpected(QStringLiteral("The option --") + name + QStringLiteral(" needs a value"));
        // Stepping the index past the value keeps it from being read as an argument of its own,
        // even if it starts with "--".
        static_cast<void>(set(name, arguments[++index], source));
    }
    arguments = rest;
    return {};
}

// The order sets the precedence: an accepted option replaces a value from the environment, which
// replaces one from the file. An error in the file ends the reading before the other two sources
// are tried.
Expected<void> Configuration::read_all(QStringList& arguments, const QProcessEnvironment& environment)
{
    if (auto read = read_file(file_path()); !read)
        return read;
    read_environment(environment);
    return read_arguments(arguments);
}

} // namespace platform
