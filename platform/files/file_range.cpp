/*
 * Maps device positions 0 to m_length onto the file's bytes from m_offset on. Reads place the file
 * from the device's own position, so the file's position carries nothing from one read to the
 * next.
 */
#include "platform/files/file_range.h"

#include <algorithm>

namespace platform {

FileRange::FileRange(const QString& path, qint64 offset, qint64 length, QObject* parent)
    : QIODevice(parent), m_file(path), m_offset(offset), m_length(length)
{
}

bool FileRange::open(OpenMode mode)
{
    if ((mode & WriteOnly) != 0 || !m_file.open(QIODevice::ReadOnly)) {
        setErrorString(m_file.errorString());
        return false;
    }
    // An offset of 100 with a length of 50 needs a file of at least 150 bytes.
    if (m_file.size() < m_offset + m_length) {
        setErrorString(QStringLiteral("The file is shorter than the part to be read"));
        m_file.close();
        return false;
    }
    // The reader buffers already; a second buffer here would only copy.
    return QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void FileRange::close()
{
    m_file.close();
    QIODevice::close();
}

bool FileRange::seek(qint64 position)
{
    if (position < 0 || position > m_length)
        return false;
    return QIODevice::seek(position);
}

qint64 FileRange::readData(char* data, qint64 most)
{
    // At position 40 of 50, a request for 64 bytes is cut to 10.
    const qint64 wanted = std::min(most, m_length - pos());
    if (wanted <= 0)
        return 0;
    if (!m_file.seek(m_offset + pos()))
        return -1;
    return m_file.read(data, wanted);
}

qint64 FileRange::writeData(const char*, qint64)
{
    return -1;
}

} // namespace platform
