#include "app/recuperacion.h"

#include "platform/directories.h"
#include "platform/file_writer.h"
#include "platform/log.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <utility>

namespace {

// Makes the novel text and writes it whole: a run that dies part way leaves the earlier copy.
platform::Expected<void> EscribeCopia(const EscritoNovela& escrito, const QString& ruta, const QString& llave)
{
    const platform::Expected<QString> texto = escrito.Escribe(llave);
    if (!texto)
        return platform::unexpected(texto.error());
    return platform::FileWriter::write(ruta, texto->toUtf8());
}

} // namespace

Recuperacion::~Recuperacion()
{
    Termina();
}

QString Recuperacion::Ruta()
{
    return QDir(platform::Directories::data()).filePath(archivo);
}

QString Recuperacion::RutaMarca()
{
    return QDir(platform::Directories::data()).filePath(marcaEnCurso);
}

bool Recuperacion::Empieza()
{
    const bool dejada = QFile::exists(RutaMarca()) && QFile::exists(Ruta());
    QDir().mkpath(platform::Directories::data());
    QFile marca(RutaMarca());
    if (!marca.open(QIODevice::WriteOnly))
        platform::Log::error(QStringLiteral("Failed to mark the run in ") + RutaMarca());
    m_empezada = true;
    return dejada;
}

void Recuperacion::Anota(double ahora)
{
    // The first change not yet written sets the time; later ones do not put it off.
    if (!m_debida)
        m_debida = ahora + retraso;
}

void Recuperacion::Actualiza(double ahora)
{
    if (m_escritura.valid() && m_escritura.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        Concluye();
    // A copy still being written is finished first; the next one waits for it.
    if (m_debida && ahora >= *m_debida && !m_escritura.valid())
        Escribe();
}

void Recuperacion::Espera()
{
    if (m_escritura.valid())
        Concluye();
}

void Recuperacion::Escribe()
{
    m_debida.reset();
    std::optional<EscritoNovela> escrito = toma ? toma(Ruta()) : std::nullopt;
    if (!escrito) {
        Borra();
        return;
    }
    m_escritura =
        std::async(std::launch::async, [escrito = std::move(*escrito), ruta = Ruta(), llave = llave] {
            return EscribeCopia(escrito, ruta, llave);
        });
}

void Recuperacion::Concluye()
{
    const platform::Expected<void> escrita = m_escritura.get();
    if (!escrita)
        platform::Log::error(QStringLiteral("Failed recovery copy ") + Ruta() + QStringLiteral(": ") +
                             escrita.error());
    if (std::exchange(m_borradaEnCurso, false))
        QFile::remove(Ruta());
}

void Recuperacion::Borra()
{
    m_debida.reset();
    if (m_escritura.valid())
        m_borradaEnCurso = true;
    if (QFile::exists(Ruta()) && !QFile::remove(Ruta()))
        platform::Log::error(QStringLiteral("Failed to remove the recovery copy ") + Ruta());
}

std::optional<QString> Recuperacion::Lee() const
{
    QFile copia(Ruta());
    if (!copia.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(copia.readAll());
}

void Recuperacion::EscribeDebida()
{
    if (!m_debida)
        return;
    Espera();
    Escribe();
    Espera();
}

void Recuperacion::Termina()
{
    if (!m_empezada)
        return;
    m_empezada = false;
    Espera();
    // Unsaved work outlives the run that made it: its copy and the mark stay, so the next
    // start offers it. Without a copy there is nothing unsaved, and the run ends cleanly.
    if (!QFile::exists(Ruta()))
        QFile::remove(RutaMarca());
}
