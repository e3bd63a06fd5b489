/*
 * Keeps reading positions in nested tables of the settings and puts them back into the player.
 * Registro builds a record from the player's data, Pon files it under novel, user and kind, and
 * Busca follows the same keys back. Reciente goes through the novels for the newest record left on
 * leaving whose file is present, and Restaura returns a record to the player or undoes the
 * attempt. Both directions share the key helpers, so a key changed there loses the records already
 * stored.
 */
#include "app/lecturasdejadas.h"

#include "app/preferencias.h"
#include "document/modelonovela.h"
#include "player/novela.h"

#include <QFileInfo>
#include <QUrl>

namespace {

QString ClaveTipo(LecturasDejadas::Tipo tipo)
{
    return tipo == LecturasDejadas::Tipo::alSalir ? QStringLiteral("a") : QStringLiteral("q");
}

// The table under `clave` in `tabla`, made where a value of another kind, or none, stands.
Quelt::Tabla& TablaPara(Quelt::Tabla& tabla, const Quelt::Valor& clave)
{
    Quelt::Valor& valor = tabla[clave];
    // A value of another kind is overwritten here, whereas Busca only reads it as nothing.
    if (!valor.tabla())
        valor = Quelt::Tabla{};
    return *valor.tabla();
}

bool ArchivoPresente(const QString& ruta)
{
    const QUrl direccion(ruta);
    if (direccion.isLocalFile())
        return QFileInfo::exists(direccion.toLocalFile());
    // A drive letter parses as a scheme: "C:/n" has one of length 1 and is looked up on disk, as
    // is "/n" with length 0. Longer schemes count as absent.
    return direccion.scheme().size() <= 1 && !ruta.isEmpty() && QFileInfo::exists(ruta);
}

// The user name a reader has not set is the empty one, never none.
Quelt::Valor ClaveUsuario(const QString& usuario)
{
    return usuario.isNull() ? QStringLiteral("") : usuario;
}

} // namespace

Quelt::Tabla LecturasDejadas::Registro(const Novela& novela, const Documento::ModeloNovela& modelo)
{
    // The file path and novel title are not added here; a record kept on leaving needs the path
    // from its caller, or Reciente passes it over.
    Quelt::Tabla registro = novela.TomaDatos();
    const std::optional<qint32> actual = novela.Actual();
    const Documento::DatosEscena* escena = actual ? modelo.DatosDe(*actual) : nullptr;
    registro.Pon(claveTituloEscena, escena ? escena->titulo : QString());
    // UTC keeps dates comparable across time zones, and Fecha parses this same format.
    registro.Pon(claveFecha, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    return registro;
}

std::optional<QString> LecturasDejadas::TituloEscena(const Quelt::Tabla& registro)
{
    const QString* titulo = registro[claveTituloEscena].texto();
    return titulo ? std::optional<QString>(*titulo) : std::nullopt;
}

std::optional<QDateTime> LecturasDejadas::Fecha(const Quelt::Tabla& registro)
{
    const QString* texto = registro[claveFecha].texto();
    if (!texto)
        return std::nullopt;
    const QDateTime fecha = QDateTime::fromString(*texto, Qt::ISODateWithMs);
    return fecha.isValid() ? std::optional<QDateTime>(fecha) : std::nullopt;
}

LecturasDejadas::Restauracion LecturasDejadas::Restaura(Novela& novela, const Quelt::Tabla* registro,
                                                        qint32 version)
{
    // The position is taken before anything changes, so that it can be put back below.
    const Quelt::Tabla antes = novela.TomaDatos();
    if (!novela.PoneDatos(registro, version))
        return Restauracion::ilegible;
    // The data was accepted, but no current scene means the novel no longer has the one recorded.
    if (novela.Actual())
        return Restauracion::hecha;
    // This copy was taken from the player just now, so it goes back under the current version and
    // not the record's.
    [[maybe_unused]] const bool repuesta = novela.PoneDatos(&antes, Preferencias::version);
    return Restauracion::escenaAusente;
}

const Quelt::Tabla* LecturasDejadas::Busca(const Quelt::Tabla& preferencias, const QString& identidad,
                                           const QString& usuario, Tipo tipo)
{
    // Each step gives null once a level is missing. The result points into the settings table, so
    // it should not be kept across a change to it.
    const Quelt::Tabla* novelas = preferencias[clave].tabla();
    const Quelt::Tabla* lectores = novelas ? (*novelas)[identidad].tabla() : nullptr;
    const Quelt::Tabla* registros = lectores ? (*lectores)[ClaveUsuario(usuario)].tabla() : nullptr;
    return registros ? (*registros)[ClaveTipo(tipo)].tabla() : nullptr;
}

void LecturasDejadas::Pon(Quelt::Tabla& preferencias, const QString& identidad, const QString& usuario,
                          Tipo tipo, Quelt::Tabla registro)
{
    Quelt::Tabla& registros =
        TablaPara(TablaPara(TablaPara(preferencias, clave), identidad), ClaveUsuario(usuario));
    // This replaces an earlier record of the same kind; the reader's other kind stays.
    registros.Pon(ClaveTipo(tipo), std::move(registro));
}

std::optional<LecturasDejadas::Dejada> LecturasDejadas::Reciente(const Quelt::Tabla& preferencias,
                                                                 const QString& usuario)
{
    const Quelt::Tabla* novelas = preferencias[clave].tabla();
    if (!novelas)
        return std::nullopt;
    std::optional<Dejada> reciente;
    QDateTime fechaReciente;
    for (const Quelt::Entrada& novela : *novelas) {
        const QString* identidad = novela.clave.texto();
        const Quelt::Tabla* registro =
            identidad ? Busca(preferencias, *identidad, usuario, Tipo::alSalir) : nullptr;
        const QString* ruta = registro ? (*registro)[claveRuta].texto() : nullptr;
        const std::optional<QDateTime> fecha = registro ? Fecha(*registro) : std::nullopt;
        // The disk is asked last, only for a record that would win. A newer record whose file is
        // gone does not hide an older one, and of two with equal dates the first met stays.
        if (!ruta || !fecha || (reciente && *fecha <= fechaReciente) || !ArchivoPresente(*ruta))
            continue;
        // A missing title does not rule the record out; it is offered with an empty one.
        const QString* titulo = (*registro)[claveTituloNovela].texto();
        reciente = Dejada{*identidad, *ruta, titulo ? *titulo : QString(), *registro};
        fechaReciente = *fecha;
    }
    return reciente;
}
