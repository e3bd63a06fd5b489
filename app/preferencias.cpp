#include "app/preferencias.h"

#include "document/serializacion.h"
#include "platform/engine/log.h"
#include "platform/files/directories.h"
#include "platform/files/file_lock.h"
#include "quelt/archivos.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The settings file as read from disk.
struct Leida {
    enum class Estado { entera, ausente, danada };
    Estado estado = Estado::ausente;
    Quelt::Tabla tabla;
    // Why a damaged file could not be read whole.
    QString fallo;
};

Leida Danada(QString fallo)
{
    return Leida{.estado = Leida::Estado::danada, .tabla = {}, .fallo = std::move(fallo)};
}

// Reads the file at ruta whole: no more than the largest size, a checksum that matches, and a
// table.
Leida Lee(const QString& ruta)
{
    if (!QFileInfo::exists(ruta))
        return Leida{};
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return Danada(archivo.errorString());
    // Read as large as the file is, not as large as it may be: every start reads this file.
    QByteArray bytes = archivo.read(std::min<qint64>(archivo.size(), Preferencias::tamanoMaximo) + 1);
    while (archivo.error() == QFileDevice::NoError && !archivo.atEnd() &&
           bytes.size() <= Preferencias::tamanoMaximo)
        bytes += archivo.read(Preferencias::tamanoMaximo + 1 - bytes.size());
    if (archivo.error() != QFileDevice::NoError)
        return Danada(archivo.errorString());
    if (bytes.size() > Preferencias::tamanoMaximo)
        return Danada(QStringLiteral("larger than %1 bytes").arg(Preferencias::tamanoMaximo));
    // As every text file: UTF-8 unless a byte-order mark says otherwise.
    QStringDecoder decodificador(QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    const QString texto = decodificador.decode(bytes);
    Quelt::Serializacion::Lectura lectura = Quelt::Serializacion::Lee(texto);
    if (!lectura.valor)
        return Danada(Quelt::Serializacion::TextoFallo(lectura.fallo));
    if (!lectura.valor->tabla())
        return Danada(QStringLiteral("it holds no table"));
    return Leida{.estado = Leida::Estado::entera, .tabla = std::move(*lectura.valor->tabla()), .fallo = {}};
}

// Writes tabla as the settings file, keeping the earlier file at rutaAnterior.
platform::Expected<void> Escribe(const Quelt::Tabla& tabla, const QString& rutaAnterior)
{
    const platform::Expected<QString> texto = Quelt::Serializacion::Serializa(Quelt::Valor(tabla));
    if (!texto) {
        platform::Log::error(QStringLiteral("Could not save ") + Preferencias::Ruta() + QStringLiteral(": ") +
                             texto.error());
        return platform::unexpected(texto.error());
    }
    return Quelt::Archivos::GuardaTexto(Preferencias::Ruta(), *texto, rutaAnterior);
}

// The lock the instances take in turn to change the file. Where it cannot be had (a folder
// that takes no new file), the change goes ahead alone rather than not at all.
std::optional<platform::FileLock> Bloquea()
{
    platform::Expected<platform::FileLock> bloqueo = platform::FileLock::acquire(Preferencias::RutaBloqueo());
    if (!bloqueo) {
        platform::Log::error(QStringLiteral("Changing the settings without their lock: ") + bloqueo.error());
        return std::nullopt;
    }
    return std::move(*bloqueo);
}

void AnotaDano(const Leida& leida, const QString& enSuLugar)
{
    platform::Log::error(QStringLiteral("Damaged settings file ") + Preferencias::Ruta() +
                         QStringLiteral(" (") + leida.fallo + QStringLiteral("), kept as ") +
                         Preferencias::RutaDanada() + QStringLiteral("; ") + enSuLugar);
}

} // namespace

QString Preferencias::Ruta()
{
    return platform::Directories::data() + QLatin1Char('/') + archivo;
}

QString Preferencias::RutaRespaldo()
{
    return platform::Directories::data() + QLatin1Char('/') + archivoRespaldo;
}

QString Preferencias::RutaDanada()
{
    return platform::Directories::data() + QLatin1Char('/') + archivoDanado;
}

QString Preferencias::RutaBloqueo()
{
    return platform::Directories::data() + QLatin1Char('/') + archivoBloqueo;
}

Quelt::Tabla Preferencias::TablaNueva()
{
    return Quelt::Tabla{{QStringLiteral("v"), version}, {QStringLiteral("g"), Quelt::Tabla{}}};
}

Preferencias::Hallazgo Preferencias::Carga()
{
    m_hallazgo = LeeTabla();
    return m_hallazgo;
}

Preferencias::Hallazgo Preferencias::LeeTabla()
{
    const std::optional<platform::FileLock> bloqueo = Bloquea();
    Leida leida = Lee(Ruta());
    switch (leida.estado) {
    case Leida::Estado::entera:
        m_tabla = std::move(leida.tabla);
        return Hallazgo::leido;
    case Leida::Estado::ausente: {
        m_tabla = TablaNueva();
        // A table that cannot be written stays in memory; the failure is in the log.
        [[maybe_unused]] const platform::Expected<void> nueva = Escribe(m_tabla, RutaRespaldo());
        return Hallazgo::nuevo;
    }
    case Leida::Estado::danada:
        break;
    }
    Leida respaldo = Lee(RutaRespaldo());
    const bool respaldoEntero = respaldo.estado == Leida::Estado::entera;
    AnotaDano(leida, respaldoEntero
                         ? QStringLiteral("read ") + RutaRespaldo() + QStringLiteral(" in its place")
                         : QStringLiteral("no backup could be read, so the settings start anew"));
    m_tabla = respaldoEntero ? std::move(respaldo.tabla) : TablaNueva();
    // The damaged bytes go aside as the new table is written; the backup keeps what it held.
    [[maybe_unused]] const platform::Expected<void> recuperada = Escribe(m_tabla, RutaDanada());
    return Hallazgo::recuperado;
}

platform::Expected<bool> Preferencias::Cambia(const Cambio& cambio)
{
    const std::optional<platform::FileLock> bloqueo = Bloquea();
    Leida leida = Lee(Ruta());
    QString rutaAnterior = RutaRespaldo();
    switch (leida.estado) {
    case Leida::Estado::entera:
        m_tabla = std::move(leida.tabla);
        break;
    case Leida::Estado::ausente:
        break;
    case Leida::Estado::danada:
        AnotaDano(leida, QStringLiteral("the change goes into the settings last read whole"));
        rutaAnterior = RutaDanada();
        break;
    }
    Quelt::Tabla cambiada = m_tabla;
    if (!cambio(cambiada))
        return false;
    if (platform::Expected<void> escrita = Escribe(cambiada, rutaAnterior); !escrita)
        return platform::unexpected(escrita.error());
    m_tabla = std::move(cambiada);
    return true;
}

bool Preferencias::InformacionPorVer() const
{
    return m_hallazgo != Hallazgo::recuperado && !m_tabla[claveInformacionVista].booleano().value_or(false);
}

platform::Expected<bool> Preferencias::AnotaInformacionVista()
{
    return Cambia([](Quelt::Tabla& tabla) {
        tabla.Pon(claveInformacionVista, true);
        return true;
    });
}
