/*
 * Checks a novel for what would go wrong for a reader and lists the findings scene by scene. The
 * links are first turned into lists of target positions, and from these come the reached scenes,
 * the entries into regions without an ending and the variables that may lack a value. Only then is
 * each scene examined, with its share of those results and its own files, labels and exits. The
 * vectors of the first stage run parallel to the model's scene list, so one position means the
 * same scene in all of them. File results are shared among the scenes of one run.
 */
#include "document/revisionnovela.h"

#include "document/etiquetasescena.h"
#include "document/rutasnovela.h"
#include "document/salidasnovela.h"
#include "document/usosvariables.h"
#include "document/variablesprevias.h"
#include "platform/resources/media_sniffer.h"
#include "platform/resources/picture_file.h"

#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <algorithm>
#include <deque>

namespace Documento {

namespace {

using Marcas = std::vector<bool>;

// A breadth-first walk over positions, not identities. Without a start nothing is reached, so
// every scene is later reported as unreachable.
Marcas Alcanzables(const std::vector<std::vector<qint32>>& destinos, std::optional<qsizetype> inicio)
{
    Marcas alcanzables(destinos.size(), false);
    if (!inicio)
        return alcanzables;
    std::deque<qint32> pendientes{qint32(*inicio)};
    alcanzables[size_t(*inicio)] = true;
    while (!pendientes.empty()) {
        const qint32 escena = pendientes.front();
        pendientes.pop_front();
        for (const qint32 destino : destinos[size_t(escena)])
            if (!alcanzables[size_t(destino)]) {
                // Marked when queued, not when taken out, so a scene with two links to it enters
                // the queue once and rounds come to an end.
                alcanzables[size_t(destino)] = true;
                pendientes.push_back(destino);
            }
    }
    return alcanzables;
}

// What the check makes of one stored path used as a picture or as a sound.
enum class EstadoArchivo { bien, faltante, ajeno, demasiadoGrande };

// Each stored path is looked up, sniffed and its picture header read once, however many scenes
// use it.
class ArchivosRevisados {
public:
    // Only a reference is kept, so the function passed in must outlive this object.
    explicit ArchivosRevisados(const RevisionNovela::Localiza& localiza) : m_localiza(localiza) {}

    EstadoArchivo Estado(const QString& guardada, bool esImagen)
    {
        // Pictures and sounds are remembered apart because the verdict depends on the use: the
        // same sound file is bien as a sound and ajeno as a picture.
        QHash<QString, EstadoArchivo>& vistos = esImagen ? m_imagenes : m_sonidos;
        if (const auto visto = vistos.constFind(guardada); visto != vistos.constEnd())
            return *visto;
        const EstadoArchivo estado = Examina(guardada, esImagen);
        vistos.insert(guardada, estado);
        return estado;
    }

private:
    // The order of the tests matters: a web address has no local file to look at, the kind is read
    // only from a readable file, and the size only from a picture.
    EstadoArchivo Examina(const QString& guardada, bool esImagen) const
    {
        const UbicacionRecurso ubicacion = m_localiza(guardada);
        if (ubicacion.tipo == UbicacionRecurso::Tipo::red)
            return EstadoArchivo::bien;
        const QFileInfo archivo(ubicacion.ruta);
        if (ubicacion.ruta.isEmpty() || !archivo.isFile() || !archivo.isReadable())
            return EstadoArchivo::faltante;
        const platform::Expected<platform::MediaKind> clase =
            platform::MediaSniffer::kind_of_file(ubicacion.ruta);
        // A file whose kind cannot be determined because the read failed is reported as missing,
        // not as the wrong kind.
        if (!clase)
            return EstadoArchivo::faltante;
        if (*clase != (esImagen ? platform::MediaKind::picture : platform::MediaKind::sound))
            return EstadoArchivo::ajeno;
        if (!esImagen)
            return EstadoArchivo::bien;
        const std::optional<QSize> tamanno = platform::PictureFile::declared_size(ubicacion.ruta);
        // An unknown size passes. The longer side decides: 2048 by 2048 is accepted, 2049 by 10 is
        // not.
        if (tamanno && std::max(tamanno->width(), tamanno->height()) > RevisionNovela::tamannoMaximoImagen)
            return EstadoArchivo::demasiadoGrande;
        return EstadoArchivo::bien;
    }

    const RevisionNovela::Localiza& m_localiza;
    QHash<QString, EstadoArchivo> m_imagenes;
    QHash<QString, EstadoArchivo> m_sonidos;
};

void RevisaArchivo(const std::optional<QString>& guardada, bool esImagen, qint32 escena,
                   ArchivosRevisados& archivos, std::vector<Hallazgo>& faltantes,
                   std::vector<Hallazgo>& grandes)
{
    // No path and an empty path both mean that the scene uses no such file.
    if (!guardada || guardada->isEmpty())
        return;
    switch (archivos.Estado(*guardada, esImagen)) {
    case EstadoArchivo::bien:
        return;
    case EstadoArchivo::faltante:
        faltantes.push_back({TipoHallazgo::archivoFaltante, escena, *guardada});
        return;
    case EstadoArchivo::ajeno:
        faltantes.push_back({TipoHallazgo::archivoAjeno, escena, *guardada});
        return;
    case EstadoArchivo::demasiadoGrande:
        grandes.push_back({TipoHallazgo::demasiadoGrande, escena, *guardada});
        return;
    }
}

// What the routes from the start say of one scene.
struct Rutas {
    bool alcanzable = false;
    QStringList sinValor;
    QStringList quizaSinValor;
    bool entraSinSalida = false;
};

// The scenes where a reader enters a region from which no route ends: reached, with no way to
// an ending, and the start or led to from a reached scene that has one. Each such region is
// named by its entries only, not by every scene that goes round in it.
Marcas EntradasSinSalida(const std::vector<std::vector<qint32>>& destinos, const Marcas& alcanzables,
                         const std::vector<bool>& llegan, std::optional<qsizetype> inicio)
{
    // With 0 leading to 1 and to an ending, and 1 and 2 leading to each other, 1 is marked and 2
    // is not. If 0 led to 2 as well, both would be marked.
    Marcas entradas(destinos.size(), false);
    // The start may have no scene before it, so the loop below could miss it.
    if (inicio && alcanzables[size_t(*inicio)] && !llegan[size_t(*inicio)])
        entradas[size_t(*inicio)] = true;
    for (size_t escena = 0; escena < destinos.size(); ++escena)
        if (alcanzables[escena] && llegan[escena])
            for (const qint32 destino : destinos[escena])
                if (!llegan[size_t(destino)])
                    entradas[size_t(destino)] = true;
    return entradas;
}

// An unreachable scene still has its files, labels and links checked; what depends on routes comes
// ready made in rutas.
void RevisaEscena(const ModeloNovela& modelo, const DatosEscena& escena, const Rutas& rutas,
                  ArchivosRevisados& archivos, std::vector<Hallazgo>& hallazgos)
{
    const qint32 identidad = escena.identidad;
    if (!rutas.alcanzable)
        hallazgos.push_back({TipoHallazgo::inalcanzable, identidad, {}});
    for (const QString& nombre : rutas.sinValor)
        hallazgos.push_back({TipoHallazgo::variableSinValor, identidad, nombre});
    for (const QString& nombre : rutas.quizaSinValor)
        hallazgos.push_back({TipoHallazgo::variableQuizaSinValor, identidad, nombre});
    if (rutas.entraSinSalida)
        hallazgos.push_back({TipoHallazgo::sinSalida, identidad, {}});
    // Held back and appended after the label and exit findings, so that too-large pictures close
    // the scene's list.
    std::vector<Hallazgo> grandes;
    RevisaArchivo(escena.rutaImagen, true, identidad, archivos, hallazgos, grandes);
    RevisaArchivo(escena.rutaSonido, false, identidad, archivos, hallazgos, grandes);
    const ReglasEscena::Etiquetas etiquetas = EtiquetasEscena::De(escena);
    const bool conEtiqueta = std::any_of(etiquetas.begin(), etiquetas.end(),
                                         [](const QString& etiqueta) { return !etiqueta.isEmpty(); });
    if (escena.actividad == TipoActividad::eleccion && !conEtiqueta)
        hallazgos.push_back({TipoHallazgo::sinOpciones, identidad, {}});
    // A question with no variable and one with an empty name are treated alike.
    if (escena.actividad == TipoActividad::pregunta && escena.variablePregunta.value_or(QString()).isEmpty())
        hallazgos.push_back({TipoHallazgo::sinVariable, identidad, {}});
    const std::vector<qint32> ofrecidas = ReglasEscena::SalidasOfrecidas(escena.actividad, etiquetas);
    const auto ofrecida = [&ofrecidas](qint32 salida) {
        return std::find(ofrecidas.begin(), ofrecidas.end(), salida) != ofrecidas.end();
    };
    // A choice offers each of its labelled exits, so this finds labels in the other activities
    // only: one on exit 1 of a narration, or on exit 0 of a puzzle.
    for (qint32 salida = 0; salida < qint32(etiquetas.size()); ++salida)
        if (!etiquetas[size_t(salida)].isEmpty() && !ofrecida(salida))
            hallazgos.push_back(
                {TipoHallazgo::etiquetaSinUso, identidad, etiquetas[size_t(salida)], salida, {}});
    // Unlike an unused label, an unoffered link can occur in a choice: one labelled at exit 1
    // alone hides the link on exit 0. Links to scenes the model does not hold are passed over.
    for (qint32 salida = 0; salida < qint32(escena.siguientes.size()); ++salida)
        if (const std::optional<qint32> destino = escena.siguientes[size_t(salida)];
            destino && modelo.Indice(*destino) && !ofrecida(salida))
            hallazgos.push_back({TipoHallazgo::salidaNoOfrecida, identidad, {}, salida, destino});
    hallazgos.insert(hallazgos.end(), grandes.begin(), grandes.end());
}

} // namespace

std::vector<Hallazgo> RevisionNovela::Revisa(const ModeloNovela& modelo, const Localiza& localiza)
{
    const std::vector<DatosEscena>& datos = modelo.Escenas();
    std::vector<std::vector<qint32>> destinos;
    destinos.reserve(datos.size());
    for (const DatosEscena& escena : datos)
        destinos.push_back(SalidasNovela::Destinos(modelo, escena));
    const std::optional<qsizetype> inicio = modelo.Inicio() ? modelo.Indice(*modelo.Inicio()) : std::nullopt;
    const Marcas alcanzables = Alcanzables(destinos, inicio);
    const Marcas sinSalida =
        EntradasSinSalida(destinos, alcanzables, SalidasNovela::LleganAlFinal(modelo, destinos), inicio);
    std::vector<VariablesPrevias::Escena> escenas;
    escenas.reserve(datos.size());
    for (size_t posicion = 0; posicion < datos.size(); ++posicion) {
        const DatosEscena& escena = datos[posicion];
        const bool pregunta = escena.actividad == TipoActividad::pregunta;
        // An unreached scene is handed over with no shown names, so it asks for no values, and
        // only a question brings a variable that it stores.
        escenas.push_back({destinos[posicion], alcanzables[posicion],
                           pregunta ? escena.variablePregunta.value_or(QString()) : QString(),
                           alcanzables[posicion] ? UsosVariables::NombresMostrados(escena) : QStringList()});
    }
    const std::vector<QStringList> sinValor = VariablesPrevias::SinValor(escenas);
    // A missing start is passed as -1. The names without any value must be worked out first, since
    // they are an input here.
    const std::vector<QStringList> quizaSinValor =
        VariablesPrevias::QuizaSinValor(escenas, qint32(inicio.value_or(-1)), sinValor);
    // One object serves the whole run, so a picture used in ten scenes is examined once.
    ArchivosRevisados archivos(localiza);
    std::vector<Hallazgo> hallazgos;
    for (size_t posicion = 0; posicion < datos.size(); ++posicion)
        RevisaEscena(
            modelo, datos[posicion],
            {alcanzables[posicion], sinValor[posicion], quizaSinValor[posicion], sinSalida[posicion]},
            archivos, hallazgos);
    return hallazgos;
}

// The switch has no default, so a compiler can warn when a new kind lacks a name; a value outside
// the list gives an empty string.
QString RevisionNovela::Clase(TipoHallazgo tipo)
{
    switch (tipo) {
    case TipoHallazgo::inalcanzable:
        return QStringLiteral("unreachable");
    case TipoHallazgo::variableSinValor:
        return QStringLiteral("unset-variable");
    case TipoHallazgo::variableQuizaSinValor:
        return QStringLiteral("maybe-unset-variable");
    case TipoHallazgo::sinSalida:
        return QStringLiteral("no-way-out");
    case TipoHallazgo::archivoFaltante:
        return QStringLiteral("missing-file");
    case TipoHallazgo::archivoAjeno:
        return QStringLiteral("not-media");
    case TipoHallazgo::sinOpciones:
        return QStringLiteral("no-options");
    case TipoHallazgo::sinVariable:
        return QStringLiteral("no-variable");
    case TipoHallazgo::etiquetaSinUso:
        return QStringLiteral("unused-label");
    case TipoHallazgo::salidaNoOfrecida:
        return QStringLiteral("unoffered-exit");
    case TipoHallazgo::demasiadoGrande:
        return QStringLiteral("too-large");
    }
    return {};
}

// A path that cannot be resolved gives the default result, a file with an empty path, which the
// check reports as missing.
UbicacionRecurso RevisionNovela::Ubica(const QString& rutaTexto, const QString& guardada)
{
    const std::optional<QString> resuelta = RutasNovela::Resuelve(rutaTexto, guardada);
    if (!resuelta)
        return {};
    const QUrl direccion(*resuelta);
    const QString esquema = direccion.scheme().toLower();
    if (esquema == u"http" || esquema == u"https")
        return {UbicacionRecurso::Tipo::red, {}};
    // QUrl takes only the file scheme as local, so a bare "images/a.png" left by the step above
    // would count as leading nowhere.
    if (!direccion.isLocalFile())
        return {};
    return {UbicacionRecurso::Tipo::archivo, direccion.toLocalFile()};
}

} // namespace Documento
