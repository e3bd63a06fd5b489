/*
 * Keeps a set of scene numbers for one identity in memory and mirrors it to a small text file: a
 * header line, the identity, then one number a line. Marking a scene changes the set and raises a
 * pending flag; a later save turns the set into text and queues it on a one-thread pool. The
 * worker touches neither the set nor the flag: it gets copies and posts a failure back to the
 * object's thread.
 */
#include "player/escenasleidas.h"

#include "platform/engine/log.h"
#include "platform/files/directories.h"
#include "platform/files/file_writer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QByteArray cabecera = QByteArrayLiteral("KOLMA read scenes 1");

// A file name for any identity: an ordinary one as it is, any other by its digest.
QString NombreArchivo(const QString& identidad)
{
    // The name becomes part of a path, so an identity such as "../x" is not used as it is: it
    // turns into 64 hex digits.
    static const QRegularExpression simple(QStringLiteral("^[A-Za-z0-9]{1,128}$"));
    if (simple.match(identidad).hasMatch())
        return identidad;
    return QString::fromLatin1(
        QCryptographicHash::hash(identidad.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

EscenasLeidas::EscenasLeidas()
{
    m_escritor.setMaxThreadCount(1);
}

EscenasLeidas::~EscenasLeidas()
{
    Guarda();
    Espera();
}

QString EscenasLeidas::Ruta(const QString& identidad)
{
    return QDir(platform::Directories::data()).filePath(QStringLiteral("read/") + NombreArchivo(identidad));
}

void EscenasLeidas::Abre(const std::optional<QString>& identidad)
{
    if (identidad == m_identidad)
        return;
    // Has to run before the identity and the set change, because the path and the text are built
    // from them.
    Guarda();
    m_identidad = identidad;
    m_leidas.clear();
    m_cambio = Cambio::ninguno;
    m_ultimaEscritura.reset();
    if (m_identidad)
        Lee();
}

void EscenasLeidas::Lee()
{
    QFile archivo(Ruta(*m_identidad));
    if (!archivo.exists())
        return;
    const QList<QByteArray> lineas =
        archivo.open(QIODevice::ReadOnly) ? archivo.readAll().split('\n') : QList<QByteArray>();
    // The final newline leaves an empty last piece, so a file cut off inside a number is refused.
    // A whole file with scene 7 splits into header, identity, "7" and "", and the loop below reads
    // index 2 alone.
    bool legible = lineas.size() >= 2 && lineas.front() == cabecera && lineas.back().isEmpty() &&
                   lineas[1] == m_identidad->toUtf8();
    QSet<qint32> leidas;
    for (qsizetype linea = 2; legible && linea + 1 < lineas.size(); ++linea)
        leidas.insert(lineas[linea].toInt(&legible));
    if (!legible) {
        platform::Log::error(QStringLiteral("Damaged read scenes, starting afresh ") + archivo.fileName());
        return;
    }
    m_leidas = std::move(leidas);
}

void EscenasLeidas::Marca(qint32 escena)
{
    if (!m_identidad || m_leidas.contains(escena))
        return;
    m_leidas.insert(escena);
    m_cambio = Cambio::pendiente;
}

void EscenasLeidas::GuardaSiToca(double ahora)
{
    if (m_cambio == Cambio::ninguno)
        return;
    // After a write at 10, a change at 14 waits and one at 15 is written; a time before 10 means
    // the clock went back, and that writes too.
    if (m_ultimaEscritura && ahora - *m_ultimaEscritura < segundosEntreEscrituras &&
        ahora >= *m_ultimaEscritura)
        return;
    m_ultimaEscritura = ahora;
    Guarda();
}

QByteArray EscenasLeidas::Texto() const
{
    QList<qint32> ordenadas(m_leidas.begin(), m_leidas.end());
    std::sort(ordenadas.begin(), ordenadas.end());
    QByteArray texto = cabecera + '\n' + m_identidad->toUtf8() + '\n';
    for (qint32 escena : ordenadas)
        texto += QByteArray::number(escena) + '\n';
    return texto;
}

void EscenasLeidas::Guarda()
{
    if (m_cambio == Cambio::ninguno || !m_identidad)
        return;
    // Lowered before the write is queued, so a scene marked while it runs raises the flag again
    // and is not lost.
    m_cambio = Cambio::ninguno;
    const QString ruta = Ruta(*m_identidad);
    // The record waits for its writes before it goes, so it is there when one reports back.
    m_escritor.start([ruta, texto = Texto(), this] {
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        const platform::Expected<void> escrito = platform::FileWriter::write(ruta, texto);
        if (escrito)
            return;
        // Told on the interface thread; what failed is written again with the next change.
        QMetaObject::invokeMethod(
            this,
            [this, ruta, error = escrito.error()] {
                platform::Log::error(QStringLiteral("Failed write read scenes ") + ruta +
                                     QStringLiteral(": ") + error);
                m_cambio = Cambio::pendiente;
            },
            Qt::QueuedConnection);
    });
}

void EscenasLeidas::Espera()
{
    m_escritor.waitForDone();
}
