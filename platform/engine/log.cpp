/*
 * Sends each message through one function, which keeps the line in memory and then writes it,
 * prefixed by its level, to standard error and to the log file if one is open. The static methods
 * share one state object, made on first use. Both outputs are flushed after each line, so a line
 * already written does not wait in the program's own buffers.
 */
#include "platform/engine/log.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace platform {

namespace {

struct LogState {
    QList<LogLine> lines;
    std::unique_ptr<QFile> file;
    bool standard_error = true;
};

LogState& state()
{
    static LogState log_state;
    return log_state;
}

// Keep memory bounded in a long run: the oldest lines go first.
constexpr qsizetype maximum_kept_lines = 100000;

} // namespace

void Log::info(const QString& message)
{
    write(LogLevel::information, message);
}

void Log::error(const QString& message)
{
    write(LogLevel::error, message);
}

void Log::write(LogLevel level, const QString& message)
{
    auto& log = state();
    // At 100000 lines the oldest 10000 go at once, so the next trim comes 10000 lines later
    // instead of at each append.
    if (log.lines.size() >= maximum_kept_lines)
        log.lines.remove(0, maximum_kept_lines / 10);
    log.lines.append({level, message});
    const QByteArray prefix = level == LogLevel::error ? "error: " : "info: ";
    const QByteArray line = prefix + message.toUtf8() + '\n';
    if (log.standard_error) {
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
        std::fflush(stderr);
    }
    if (log.file && log.file->isOpen()) {
        log.file->write(line);
        log.file->flush();
    }
}

void Log::set_file(const QString& path)
{
    auto& log = state();
    // The old file closes before the new one is tried, so a failure to open leaves no file, and
    // its error reaches only memory and standard error.
    log.file.reset();
    if (path.isEmpty())
        return;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::Append | QIODevice::Text)) {
        write(LogLevel::error, QStringLiteral("Cannot open the log file ") + path + QStringLiteral(": ") +
                                   file->errorString());
        return;
    }
    log.file = std::move(file);
}

void Log::set_standard_error(bool enabled)
{
    state().standard_error = enabled;
}

const QList<LogLine>& Log::lines()
{
    return state().lines;
}

QStringList Log::messages()
{
    QStringList result;
    for (const auto& line : state().lines)
        result.append(line.message);
    return result;
}

void Log::clear()
{
    state().lines.clear();
}

} // namespace platform
