/*
 * Keeps reading positions in the settings and puts them back into the player. Deja and
 * GuardaRapida both write through Guarda, under the novel's identity, the user and the kind of
 * position; CargaRapida and Continue both come back through Restaura. Continue takes two steps:
 * ContinuaLectura notes the record in m_pendiente and asks for its file, and AperturaTerminada
 * restores it once that file is open. Prepara has to run when the player exists, since it connects
 * the quick keys only to a player found at that moment.
 */
#include "app/continuacionlectura.h"

#include "document/modelonovela.h"
#include "platform/engine/log.h"
#include "platform/screens/binder.h"
#include "platform/screens/localization.h"
#include "player/novela.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

#include <utility>

namespace {

// A path kept for a later start is kept whole, since that start may run in another folder.
QString Absoluta(const QString& ruta)
{
    // A one-letter scheme is taken for a drive letter: "C:/novelas/a" parses with the scheme "c"
    // and is still treated as a file path, while an address with a longer scheme is kept as given.
    const QUrl direccion(ruta);
    if (ruta.isEmpty() || direccion.scheme().size() > 1)
        return ruta;
    return QFileInfo(ruta).absoluteFilePath();
}

} // namespace

ContinuacionLectura::ContinuacionLectura(Preferencias& preferencias, Entorno entorno)
    : m_preferencias(preferencias), m_entorno(std::move(entorno))
{
}

void ContinuacionLectura::Une(platform::Binder& binder)
{
    binder.field("continuarLectura", m_continuar, platform::Presence::optional);
    binder.field("avisoDejada", m_avisoInicio, platform::Presence::optional);
    binder.field("avisoRapido", m_linea, platform::Presence::optional);
    binder.handler(QStringLiteral("ContinuaLectura"), [this] { ContinuaLectura(); });
    if (m_continuar)
        m_continuar->hide();
    if (m_linea)
        m_linea->hide();
    MuestraAvisoInicio(Aviso::ninguno);
}

void ContinuacionLectura::Prepara()
{
    if (Novela* novela = m_entorno.jugador()) {
        connect(novela, &Novela::guardadoRapidoPedido, this, [this] { GuardaRapida(); });
        connect(novela, &Novela::cargaRapidaPedida, this, [this] { CargaRapida(); });
        // A line such as "QuickSaved" speaks of one scene, so it stays while that scene is shown
        // again and is hidden when another one appears.
        connect(novela, &Novela::escenaMostrada, this, [this] {
            Novela* jugador = m_entorno.jugador();
            if (m_linea && jugador && jugador->Actual() != m_escenaLinea)
                m_linea->hide();
        });
    }
    connect(&platform::Localization::instance(), &platform::Localization::language_changed, this,
            [this] { PoneTextoOferta(); });
    // Quitting asks nothing: where the reading stands is kept before the window goes.
    if (auto* aplicacion = QCoreApplication::instance())
        connect(aplicacion, &QCoreApplication::aboutToQuit, this, [this] { Deja(); });
}

void ContinuacionLectura::Deja()
{
    if (m_entorno.estado() != Estado::reproduciendo || m_rutaAbierta.isEmpty())
        return;
    // The path is emptied as it is read, so when the reader leaves and the application then quits,
    // the second call finds nothing to keep. A save that failed is not tried again either.
    const QString ruta = std::exchange(m_rutaAbierta, QString());
    const platform::Expected<bool> guardada = Guarda(LecturasDejadas::Tipo::alSalir, ruta);
    if (!guardada)
        platform::Log::error(QStringLiteral("Could not keep where the reading of ") + ruta +
                             QStringLiteral(" was left: ") + guardada.error());
    // Only an error shows the notice: a false from Guarda still counts as a result here and passes
    // in silence.
    MuestraAvisoInicio(guardada ? Aviso::ninguno : Aviso::noGuardada);
}

platform::Expected<bool> ContinuacionLectura::Guarda(LecturasDejadas::Tipo tipo, const QString& ruta)
{
    const std::optional<QString> identidad = m_entorno.identidad();
    const Novela* novela = m_entorno.jugador();
    const Documento::ModeloNovela* modelo = m_entorno.modelo();
    // False means there was nothing to record, which callers tell apart from an error in writing
    // the settings.
    if (!identidad || identidad->isEmpty() || !novela || !modelo || !novela->Actual())
        return false;
    Quelt::Tabla registro = LecturasDejadas::Registro(*novela, *modelo);
    // Only a reading left on exit is reopened from the start screen, which needs its path and
    // title. A quick position is looked up by identity while its novel is already open.
    if (tipo == LecturasDejadas::Tipo::alSalir) {
        registro.Pon(LecturasDejadas::claveRuta, ruta);
        registro.Pon(LecturasDejadas::claveTituloNovela, modelo->Cabecera().titulo.value_or(QString()));
    }
    const QString usuario = m_entorno.usuario();
    return m_preferencias.Cambia([&](Quelt::Tabla& tabla) {
        LecturasDejadas::Pon(tabla, *identidad, usuario, tipo, std::move(registro));
        return true;
    });
}

void ContinuacionLectura::MuestraOferta()
{
    PoneTextoOferta();
}

void ContinuacionLectura::PoneTextoOferta()
{
    if (!m_continuar)
        return;
    const std::optional<LecturasDejadas::Dejada> dejada =
        LecturasDejadas::Reciente(m_preferencias.Contenido(), m_entorno.usuario());
    m_continuar->setVisible(bool(dejada));
    if (!dejada)
        return;
    const QString titulo = dejada->titulo.isEmpty()
                               ? platform::Localization::instance().text(QStringLiteral("ContinueUntitled"))
                               : dejada->titulo;
    m_continuar->setText(
        platform::Localization::instance().text(QStringLiteral("ContinueNovel")).arg(titulo));
}

void ContinuacionLectura::ContinuaLectura()
{
    // The file as it is now: another instance may have left a reading since.
    m_pendiente = LecturasDejadas::Reciente(m_preferencias.Contenido(), m_entorno.usuario());
    // The position may have gone since the button was shown; refreshing the offer then hides the
    // button.
    if (!m_pendiente) {
        PoneTextoOferta();
        return;
    }
    MuestraAvisoInicio(Aviso::ninguno);
    // m_pendiente is already set at this point, so AperturaTerminada finds it even if the opening
    // ends before lee returns.
    m_entorno.lee(m_pendiente->ruta);
}

void ContinuacionLectura::AperturaTerminada(Apertura apertura)
{
    // Taken out whatever the outcome: after a failed opening, a novel opened later by other means
    // must not be sent to this position.
    const std::optional<LecturasDejadas::Dejada> pendiente = std::exchange(m_pendiente, std::nullopt);
    if (apertura != Apertura::abierta)
        return;
    m_rutaAbierta = Absoluta(m_entorno.ruta());
    if (!pendiente)
        return;
    // The file may hold another novel now; then it is read from its start.
    if (m_entorno.identidad() != pendiente->identidad) {
        platform::Log::info(QStringLiteral("Reading ") + pendiente->ruta +
                            QStringLiteral(" from its start: it holds another novel than the one left"));
        return;
    }
    if (const std::optional<QString> fallo = Restaura(pendiente->registro))
        MuestraLinea(*fallo);
}

std::optional<QString> ContinuacionLectura::Restaura(const Quelt::Tabla& registro)
{
    Novela* novela = m_entorno.jugador();
    if (!novela)
        return QStringLiteral("SlotUnreadable");
    // The version stored in the settings goes along with the record; where "v" is absent or not a
    // whole number, Preferencias::version stands in.
    const qint32 version =
        m_preferencias.Contenido()[QStringLiteral("v")].entero().value_or(Preferencias::version);
    // Only a position put back whole plays its scene; the other outcomes return the key of the
    // line to show.
    switch (LecturasDejadas::Restaura(*novela, &registro, version)) {
    case LecturasDejadas::Restauracion::hecha:
        novela->ReproduceEscena();
        return std::nullopt;
    case LecturasDejadas::Restauracion::escenaAusente:
        return QStringLiteral("SlotSceneGone");
    case LecturasDejadas::Restauracion::ilegible:
        break;
    }
    return QStringLiteral("SlotUnreadable");
}

void ContinuacionLectura::GuardaRapida()
{
    const platform::Expected<bool> guardada = Guarda(LecturasDejadas::Tipo::rapida, m_entorno.ruta());
    if (!guardada) {
        platform::Log::error(QStringLiteral("Could not keep the quick position: ") + guardada.error());
        MuestraLinea(QStringLiteral("QuickNotSaved"));
        return;
    }
    // Without a scene on screen there is no position to keep.
    if (*guardada)
        MuestraLinea(QStringLiteral("QuickSaved"));
}

void ContinuacionLectura::CargaRapida()
{
    const std::optional<QString> identidad = m_entorno.identidad();
    // A novel with no identity gives a null pointer, and so the same "QuickNothing" line as one
    // with no quick position.
    const Quelt::Tabla* registro =
        identidad ? LecturasDejadas::Busca(m_preferencias.Contenido(), *identidad, m_entorno.usuario(),
                                           LecturasDejadas::Tipo::rapida)
                  : nullptr;
    if (!registro) {
        MuestraLinea(QStringLiteral("QuickNothing"));
        return;
    }
    // A copy: putting the position back may change the settings read.
    const Quelt::Tabla copia = *registro;
    const std::optional<QString> fallo = Restaura(copia);
    // Said after Restaura, so that MuestraLinea ties the line to the scene just restored and not
    // to the one before it.
    MuestraLinea(fallo.value_or(QStringLiteral("QuickLoaded")));
}

void ContinuacionLectura::MuestraLinea(const QString& clave)
{
    if (!m_linea)
        return;
    platform::Localization::set_key(*m_linea, clave);
    const Novela* novela = m_entorno.jugador();
    // With no player or no scene this is none, and the line then goes at the first scene shown.
    m_escenaLinea = novela ? novela->Actual() : std::nullopt;
    m_linea->show();
    m_linea->raise();
}

void ContinuacionLectura::MuestraAvisoInicio(Aviso aviso)
{
    if (m_avisoInicio)
        m_avisoInicio->setVisible(aviso == Aviso::noGuardada);
}
