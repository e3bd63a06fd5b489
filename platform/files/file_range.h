#pragma once

#include <QFile>
#include <QIODevice>

namespace platform {

// A read-only device over one stretch of a file, so that a request can stream a piece
// of a large file without reading it into memory.
class FileRange : public QIODevice {
    Q_OBJECT
public:
    FileRange(const QString& path, qint64 offset, qint64 length, QObject* parent = nullptr);

    // Opens the file; false, with the file's error text, when it cannot be read.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_length; }
    bool seek(qint64 position) override;

protected:
    qint64 readData(char* data, qint64 most) override;
    qint64 writeData(const char* data, qint64 length) override;

private:
    QFile m_file;
    qint64 m_offset = 0;
    qint64 m_length = 0;
};

} // namespace platform
