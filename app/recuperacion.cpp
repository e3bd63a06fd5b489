#include "app/recuperacion.h"

#include "platform/directories.h"
#include "platform/log.h"

#include <QDir>
#include <QFile>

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
    if (m_debida && ahora >= *m_debida)
        Escribe();
}

void Recuperacion::Escribe()
{
    m_debida.reset();
    if (vacia && vacia()) {
        Borra();
        return;
    }
    if (!escribe)
        return;
    if (const platform::Expected<void> escrita = escribe(Ruta()); !escrita)
        platform::Log::error(QStringLiteral("Failed recovery copy ") + Ruta() + QStringLiteral(": ") +
                             escrita.error());
}

void Recuperacion::Borra()
{
    m_debida.reset();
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

void Recuperacion::Termina()
{
    if (!m_empezada)
        return;
    m_empezada = false;
    Borra();
    QFile::remove(RutaMarca());
}
