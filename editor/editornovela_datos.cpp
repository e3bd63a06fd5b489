// The novel as its table, and its novel and package files.
#include "document/cargamodelo.h"
#include "document/paquetenovela.h"
#include "document/rutasnovela.h"
#include "document/textonovela.h"
#include "editor/editornovela.h"
#include "platform/engine/log.h"
#include "platform/engine/soft_assert.h"
#include "platform/resources/resource_request.h"
#include "quelt/aplicacion.h"
#include "quelt/archivos.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QUrl>

namespace {

using Quelt::Lista;
using Quelt::Tabla;
using Quelt::Valor;

// Year, developer and version come from the application object, but the day comes from the clock,
// so the date is that of the call.
Documento::FirmaNovela Firma()
{
    const QDate hoy = QDate::currentDate();
    // Without the identity object (a measurement) the header names this year only.
    const Quelt::Aplicacion* aplicacion = Quelt::Aplicacion::_;
    if (!aplicacion)
        return {hoy.year(), QString(), 0, hoy};
    return {aplicacion->anno, aplicacion->desarrollador, aplicacion->version, hoy};
}

// A web address: its bytes are fetched before they go into a package.
bool EsDireccionWeb(const QString& ruta)
{
    const QString esquema = QUrl(ruta).scheme().toLower();
    return esquema == u"http" || esquema == u"https";
}

} // namespace

// Settles the node positions into the model before reading it, so the table holds the places on
// screen. The path list is optional: a plain save passes null, and a package save passes a
// dictionary whose keys it then searches for web addresses.
std::optional<Tabla> EditorNovela::TomaDatos(const QString& ruta, bool publicada,
                                             Quelt::DiccionarioOrdenado<QString>* rutas)
{
    AsientaPosiciones();
    return Modelo().TomaDatos(ruta, publicada, rutas);
}

bool EditorNovela::PoneDatos(const Tabla* tabla, const QString& ruta)
{
    return Modelo().PoneDatos(tabla, ruta, EstadoDeCarga());
}

// Gathers what a save hands to TextoNovela::Escribe, without writing a file. When the model gives
// no table, an empty Valor stands for it.
EscritoNovela EditorNovela::TomaEscrito(const QString& ruta)
{
    const std::optional<Tabla> tabla = TomaDatos(ruta, false, nullptr);
    return {tabla ? Valor(*tabla) : Valor(), Modelo().Cabecera(), Firma()};
}

platform::Expected<void> EditorNovela::GuardaNovela(const QString& ruta, const QString& rutaRespaldo,
                                                    const QString& llave, bool bloqueada)
{
    // The text is made whole before the disk is touched, so a failure to make it returns with the
    // file at ruta as it was.
    const std::optional<Tabla> tabla = TomaDatos(ruta, false, nullptr);
    const platform::Expected<QString> texto = Documento::TextoNovela::Escribe(
        tabla ? Valor(*tabla) : Valor(), Modelo().Cabecera(), Firma(), Documento::UsoNovela::archivo,
        bloqueada ? Documento::Proteccion::bloqueada : Documento::Proteccion::libre, llave);
    if (!texto) {
        platform::Log::error(QStringLiteral("Failed save ") + ruta + QStringLiteral(": ") + texto.error());
        return platform::unexpected(texto.error());
    }
    return Quelt::Archivos::GuardaTexto(ruta, *texto, rutaRespaldo);
}

// The outcome goes to hecho, which may be empty. It is called before this method returns when the
// text fails or no web address is listed; otherwise the last network answer leads to it, so
// callers must be ready for both orders.
void EditorNovela::GuardaPaquete(const QString& ruta, const QString& rutaRespaldo, const QString& llave,
                                 bool bloqueada, std::function<void(platform::Expected<void>)> hecho)
{
    auto rutas = std::make_shared<Quelt::DiccionarioOrdenado<QString>>();
    const std::optional<Tabla> tabla = TomaDatos(ruta, true, rutas.get());
    const platform::Expected<QString> texto = Documento::TextoNovela::Escribe(
        tabla ? Valor(*tabla) : Valor(), Modelo().Cabecera(), Firma(), Documento::UsoNovela::paquete,
        bloqueada ? Documento::Proteccion::bloqueada : Documento::Proteccion::libre, llave);
    // Captures copies and not the editor, since an answer may arrive after this call has returned
    // or the editor is gone.
    const auto termina = [ruta, hecho](platform::Expected<void> resultado) {
        if (!resultado)
            platform::Log::error(QStringLiteral("Failed save ") + ruta + QStringLiteral(": ") +
                                 resultado.error());
        if (hecho)
            hecho(std::move(resultado));
    };
    if (!texto)
        return termina(platform::unexpected(texto.error()));

    // The package is written when the last web address has answered, with the bytes it gave.
    QStringList direcciones;
    for (const QString& camino : rutas->keys())
        if (EsDireccionWeb(camino))
            direcciones.append(camino);
    struct Pendiente {
        QHash<QString, QByteArray> traidos;
        QString fallo;
        qsizetype faltan = 0;
    };
    auto pendiente = std::make_shared<Pendiente>();
    // Set in full before the first request, so an early answer cannot bring it to zero while
    // others are still to be asked for. With three addresses it runs 3, 2, 1, 0, and the package
    // step runs once, at 0.
    pendiente->faltan = direcciones.size();
    // The scenes name each entry, so that a file that is no picture or sound of theirs is refused.
    auto escribe = [ruta, rutaRespaldo, textoNovela = *texto, novela = tabla.value_or(Tabla()), rutas,
                    pendiente, termina] {
        if (!pendiente->fallo.isEmpty())
            return termina(platform::unexpected(pendiente->fallo));
        const auto m_recursos = Documento::PaqueteNovela::LeeRecursos(novela, *rutas, pendiente->traidos);
        if (!m_recursos)
            return termina(platform::unexpected(m_recursos.error()));
        termina(Documento::PaqueteNovela::Escribe(ruta, rutaRespaldo, textoNovela, *m_recursos));
    };
    // With nothing to fetch, no answer would count down to zero, so the write starts here.
    if (direcciones.isEmpty())
        return escribe();
    for (const QString& direccion : std::as_const(direcciones))
        Quelt::Archivos::CargaRed(
            direccion,
            [direccion, pendiente, escribe](std::shared_ptr<platform::ResourceRequest> respuesta) {
                if (!respuesta || !respuesta->error().isEmpty()) {
                    if (pendiente->fallo.isEmpty())
                        pendiente->fallo =
                            QStringLiteral("cannot fetch ") + direccion +
                            (respuesta ? QStringLiteral(": ") + respuesta->error() : QString());
                } else {
                    pendiente->traidos.insert(direccion, respuesta->body());
                }
                // Failures count down too; otherwise one bad address would leave hecho uncalled.
                if (--pendiente->faltan == 0)
                    escribe();
            },
            true);
}

// Returns whether the load succeeded. Past the check for empty text, the earlier novel is cleared
// before the new one is read, so a false result does not mean that the earlier one is still there.
bool EditorNovela::CargaNovela(const QString& texto, const QString& ruta, const QString& llave)
{
    // An empty file is refused before anything is emptied.
    if (texto.isEmpty())
        return bool(Documento::CargaModelo::Carga(Modelo(), texto, ruta, llave, Estado::editando));
    emit cargaEmpezada();
    Limpia();
    Inicia();
    const bool cargada = bool(Documento::CargaModelo::Carga(Modelo(), texto, ruta, llave, EstadoDeCarga()));
    // A load ends after the frame's update: the canvas is painted before the next one, so the
    // links and the hint are set now, not a frame late.
    AsientaVista();
    return cargada;
}

// campo points to the header member to read. An absent field comes back as a null string, which
// PoneCabecera turns into an absent field again.
QString EditorNovela::LeeCabecera(TextoCabecera campo) const
{
    return (Modelo().Cabecera().*campo).value_or(QString());
}

void EditorNovela::PoneCabecera(TextoCabecera campo, const QString& texto)
{
    Documento::CabeceraNovela cabecera = Modelo().Cabecera();
    // Null and empty differ here: QString() removes the field, while "" is stored as a present but
    // empty text.
    cabecera.*campo = texto.isNull() ? std::nullopt : std::optional<QString>(texto);
    Modelo().CambiaCabecera(cabecera);
}
