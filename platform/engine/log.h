#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

enum class LogLevel { information, error };

struct LogLine {
    LogLevel level = LogLevel::information;
    QString message;
};

// The application log: information and error lines, written to standard error and
// to a log file, and kept in memory for whoever wants to read what was said.
class Log {
public:
    static void info(const QString& message);
    static void error(const QString& message);
    static void write(LogLevel level, const QString& message);

    // Where the log file goes; empty (the default) writes no file.
    static void set_file(const QString& path);
    // Standard error is on by default; tests turn it off to keep their output quiet.
    static void set_standard_error(bool enabled);

    // Every line since the last clear, in order.
    static const QList<LogLine>& lines();
    static QStringList messages();
    static void clear();
};

} // namespace platform
