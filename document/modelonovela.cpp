/*
 * Holds a novel's scenes in one ordered list, with its header and start scene, and converts them
 * to and from the tables of a saved novel. In memory an exit or the start names a scene by
 * identity, while a table names it by position, so saving looks positions up in the index and
 * loading reads every scene's values before it turns exits into identities. m_escenas and
 * m_lugares run in parallel, and the ascending places let a removed scene return to its old spot.
 * m_indices is a cache from identity to position, rebuilt at the next lookup once m_indicesAlDia
 * is false. Signals go out after the state they report is in place.
 */
#include "document/modelonovela.h"

#include "document/tablaescena.h"
#include "document/tablanovela.h"
#include "platform/engine/log.h"
#include "quelt/textos.h"
#include "quelt/tiempo.h"

#include <QRandomGenerator>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <atomic>
#include <latch>
#include <limits>
#include <memory>
#include <vector>

namespace Documento {

namespace {

using Quelt::Lista;
using Quelt::Tabla;
using Quelt::Valor;

// Held in 64 bits so that it compares with m_cuenta, which reaches 2147483648 once the last 32-bit
// identity is handed out.
constexpr qint64 identidadMayor = std::numeric_limits<qint32>::max();
constexpr size_t salidas = size_t(TablaEscena::salidas);

// The counterpart of TextoOpcional: a missing text is written as an empty Valor, which is also
// what CamposEscena gives for a key the table lacks.
Valor TextoONulo(const std::optional<QString>& texto)
{
    return texto ? Valor(*texto) : Valor();
}

// The text of a value, or none for any other kind; an empty text stays a text.
std::optional<QString> TextoOpcional(const Valor& valor)
{
    const QString* texto = valor.texto();
    if (!texto)
        return std::nullopt;
    // A null QString is turned into an empty one that is not null, so "no text" is told by the
    // optional alone.
    return texto->isNull() ? QStringLiteral("") : *texto;
}

// The values of a scene table, found in one pass over its entries instead of one lookup a key:
// a load reads every scene of the novel. A key the table lacks reads as none.
class CamposEscena {
public:
    // The order must match the list of keys in the constructor, since a Campo is the index into
    // both arrays. `cuantos` comes last and so gives their size.
    enum Campo : quint8 {
        identidad,
        posicion,
        actividad,
        titulo,
        nombre,
        dialogo,
        aleatorizandoSeleccion,
        variablePregunta,
        rutaImagen,
        rutaSonido,
        retrasoSonido,
        ciclandoSonido,
        siguientes,
        etiquetas,
        cuantos
    };

    // Keeps pointers to the values inside the table, without copying them, so the table must
    // outlive this object and stay unchanged while it is in use.
    explicit CamposEscena(const Tabla& tabla)
    {
        static const std::array<const QString*, cuantos> claves{&TablaEscena::identidad,
                                                                &TablaEscena::posicion,
                                                                &TablaEscena::actividad,
                                                                &TablaEscena::titulo,
                                                                &TablaEscena::nombre,
                                                                &TablaEscena::dialogo,
                                                                &TablaEscena::aleatorizandoSeleccion,
                                                                &TablaEscena::variablePregunta,
                                                                &TablaEscena::rutaImagen,
                                                                &TablaEscena::rutaSonido,
                                                                &TablaEscena::retrasoSonido,
                                                                &TablaEscena::ciclandoSonido,
                                                                &TablaEscena::siguientes,
                                                                &TablaEscena::etiquetas};
        // A saved scene lists its keys in this order: each search starts after the last key found.
        size_t siguiente = 0;
        for (const Quelt::Entrada& entrada : tabla) {
            const QString* texto = entrada.clave.texto();
            if (!texto || texto->isEmpty())
                continue;
            // The keys are a few letters: most differ by length or first letter.
            const QStringView clave(*texto);
            for (size_t paso = 0; paso < cuantos; ++paso) {
                // The search wraps around, so a table with its keys in another order still reads,
                // just with more steps. After etiquetas (13) `siguiente` is 14, and 14 % 14 starts
                // again at identidad.
                const size_t campo = (siguiente + paso) % cuantos;
                // Length and first letter are compared before the whole text. The empty key was
                // skipped above, so front() has a letter to read on both sides.
                if (claves[campo]->size() == clave.size() && claves[campo]->front() == clave.front() &&
                    *claves[campo] == clave) {
                    m_valores[campo] = &entrada.valor;
                    siguiente = campo + 1;
                    break;
                }
            }
        }
    }

    const Valor& operator[](Campo campo) const
    {
        static const Valor ninguno;
        // A missing key gives a shared empty value instead of a null pointer, so callers can chain
        // .entero() or .lista() and treat an absent key like one of the wrong kind.
        return m_valores[campo] ? *m_valores[campo] : ninguno;
    }

private:
    // Starts as all null pointers; an entry left null marks a key the table did not have.
    std::array<const Valor*, cuantos> m_valores{};
};

// A list of exactly as many entries as a scene has exits.
const Lista* ListaDeSalidas(const Valor& valor)
{
    // Null stands both for a value that is no list and for a list of another length, so a caller
    // that gets a pointer may index it from 0 to salidas - 1 without further checks.
    const Lista* lista = valor.lista();
    return lista && qsizetype(lista->size()) == TablaEscena::salidas ? lista : nullptr;
}

// Why a table does not load: the key, and what it should hold.
platform::Unexpected NoEs(const QString& clave, const char* esperado)
{
    return platform::unexpected(QStringLiteral("\"%1\" is not %2").arg(clave, QLatin1String(esperado)));
}

// Puts the scene's position before the reason. LeeDatos counts it from 0 within the list being
// loaded, not within the whole model.
platform::Unexpected EnEscena(size_t posicion, const QString& motivo)
{
    return platform::unexpected(QStringLiteral("scene %1: %2").arg(posicion).arg(motivo));
}

// Shared by the check of the list's shape in LeeGuardados and the check of each position in
// LeeSalidas, so both report the same expectation.
const char* const cincoPosiciones = "a list of five scene positions or -1";

// A scene's values as its table holds them, its paths as stored (resolved by the caller): nothing
// here reaches the model or the log, so scenes can be read on several threads at once.
platform::Expected<DatosEscena> LeeGuardados(const DatosEscena& actual, const Tabla& tabla, qint32 version)
{
    // `actual` supplies whatever the table does not: the identity for versions before
    // versionIdentidades, and the exits, which LeeSalidas fills in later.
    const CamposEscena campos(tabla);
    // Every key is read before anything is taken, so a table of the wrong shape gives nothing.
    const std::optional<qint32> identidad = version >= TablaNovela::versionIdentidades
                                                ? campos[CamposEscena::identidad].entero()
                                                : std::optional<qint32>(actual.identidad);
    if (!identidad)
        return NoEs(TablaEscena::identidad, "a 32-bit integer");
    const Lista* punto = campos[CamposEscena::posicion].lista();
    // The size is tested before either entry is read, so a shorter list ends in the error below
    // and not in an access past its end.
    const std::optional<float> x = punto && punto->size() == 2 ? (*punto)[0].flotante() : std::nullopt;
    const std::optional<float> y = punto && punto->size() == 2 ? (*punto)[1].flotante() : std::nullopt;
    if (!x || !y)
        return NoEs(TablaEscena::posicion, "a list of two singles");
    const std::optional<qint32> tipo = campos[CamposEscena::actividad].entero();
    if (!tipo)
        return NoEs(TablaEscena::actividad, "a 32-bit integer");
    // The range is checked before the cast further down, so that TipoActividad gets no value
    // outside its four activities.
    if (*tipo < qint32(TipoActividad::narracion) || *tipo > qint32(TipoActividad::rompecabezas))
        return NoEs(TablaEscena::actividad, "an activity from 0 to 3");
    const std::optional<bool> aleatorio = campos[CamposEscena::aleatorizandoSeleccion].booleano();
    if (!aleatorio)
        return NoEs(TablaEscena::aleatorizandoSeleccion, "a boolean");
    const std::optional<float> retraso = campos[CamposEscena::retrasoSonido].flotante();
    if (!retraso)
        return NoEs(TablaEscena::retrasoSonido, "a single");
    const std::optional<bool> ciclando = campos[CamposEscena::ciclandoSonido].booleano();
    if (!ciclando)
        return NoEs(TablaEscena::ciclandoSonido, "a boolean");
    // Just the shape is checked here. The positions can name scenes later in the list whose
    // identities are not known yet, so their values wait for LeeSalidas.
    if (!ListaDeSalidas(campos[CamposEscena::siguientes]))
        return NoEs(TablaEscena::siguientes, cincoPosiciones);
    const Lista* etiquetas = ListaDeSalidas(campos[CamposEscena::etiquetas]);
    if (!etiquetas)
        return NoEs(TablaEscena::etiquetas, "a list of five texts or nones");

    // From here on nothing can fail. Starting from a copy of `actual` keeps its exits as they are.
    DatosEscena datos = actual;
    datos.identidad = *identidad;
    datos.posicion = QPointF(*x, *y);
    datos.actividad = TipoActividad(*tipo);
    // A title, name or dialogue of another kind reads as an empty field.
    datos.titulo = TextoOpcional(campos[CamposEscena::titulo]).value_or(QStringLiteral(""));
    datos.nombre = TextoOpcional(campos[CamposEscena::nombre]).value_or(QStringLiteral(""));
    datos.dialogo = TextoOpcional(campos[CamposEscena::dialogo]).value_or(QStringLiteral(""));
    datos.aleatorizandoSeleccion = *aleatorio;
    datos.variablePregunta = TextoOpcional(campos[CamposEscena::variablePregunta]);
    datos.rutaImagen = TextoOpcional(campos[CamposEscena::rutaImagen]);
    datos.rutaSonido = TextoOpcional(campos[CamposEscena::rutaSonido]);
    datos.retrasoSonido = *retraso;
    datos.ciclandoSonido = *ciclando;
    for (size_t k = 0; k < salidas; ++k)
        datos.etiquetas[k] = TextoOpcional((*etiquetas)[k]);
    return datos;
}

// Kept apart from LeeGuardados so that LeeDatos can apply it on its own thread to scenes read by
// the pool, and leave it out when the paths are wanted as stored.
void ResuelveRutas(DatosEscena& datos, const QString& ruta)
{
    datos.rutaImagen = RutasNovela::Resuelve(ruta, datos.rutaImagen);
    datos.rutaSonido = RutasNovela::Resuelve(ruta, datos.rutaSonido);
}

// Below this many scenes a novel is read on one thread; above, in parts of this many.
constexpr size_t escenasPorParte = 1024;

// The scene tables of a novel that carry their identities, read as LeeGuardados reads them, on the
// pool's threads and this one: a large novel is read in a fraction of the time. This thread takes
// parts too, so a pool busy with other work only slows the reading down.
std::vector<std::optional<DatosEscena>> LeeGuardadosAparte(const Lista& guardadas, qint32 version)
{
    // Shared by all the threads of one reading. Each helper's task holds it through a shared_ptr,
    // because a task may start after LeeGuardadosAparte has returned and still needs the counter.
    struct Reparto {
        const Lista* guardadas = nullptr;
        std::vector<std::optional<DatosEscena>>* leidas = nullptr;
        qint32 version = 0;
        size_t partes = 0;
        std::atomic<size_t> siguiente{0};
        std::latch hechas;
        explicit Reparto(std::ptrdiff_t cuantas) : hechas(cuantas) {}
        // Takes parts while any is left; a thread that comes too late touches nothing but the counter.
        void Trabaja()
        {
            // The atomic increment gives each part to a single thread, so no two threads write the
            // same entry of `leidas` and no lock is needed. `guardadas` and `leidas` belong to the
            // caller and may be gone for a late thread, so they are used only after a part has
            // been won.
            for (size_t parte = siguiente++; parte < partes; parte = siguiente++) {
                const size_t fin = std::min(guardadas->size(), (parte + 1) * escenasPorParte);
                // An entry that is no table, or one that LeeGuardados refuses, stays empty in
                // `leidas`; LeeDatos goes over it again to make a default scene or report the
                // reason.
                for (size_t posicion = parte * escenasPorParte; posicion < fin; ++posicion)
                    if (const Tabla* escena = (*guardadas)[posicion].tabla())
                        if (platform::Expected<DatosEscena> leida =
                                LeeGuardados(DatosEscena{}, *escena, version))
                            (*leidas)[posicion] = std::move(*leida);
                // Counted once per part, after its last write, so that the wait below also makes
                // those writes visible to the waiting thread.
                hechas.count_down();
            }
        }
    };
    std::vector<std::optional<DatosEscena>> leidas(guardadas.size());
    // Rounds up: 2500 scenes give (2500 + 1023) / 1024 = 3 parts, covering 0 to 1023, 1024 to 2047
    // and 2048 to 2499.
    const size_t partes = (guardadas.size() + escenasPorParte - 1) / escenasPorParte;
    auto reparto = std::make_shared<Reparto>(std::ptrdiff_t(partes));
    reparto->guardadas = &guardadas;
    reparto->leidas = &leidas;
    reparto->version = version;
    reparto->partes = partes;
    // One part and one processor are left for this thread. With three parts on an eight-thread
    // machine that is min(2, 7) = 2 helpers; with a single thread it is none, and the call below
    // does all the work.
    const int ayudantes = std::min(int(partes) - 1, QThread::idealThreadCount() - 1);
    for (int ayudante = 0; ayudante < ayudantes; ++ayudante)
        QThreadPool::globalInstance()->start([reparto] { reparto->Trabaja(); });
    reparto->Trabaja();
    // Waits for parts, not for helpers: a helper still queued in the pool has no part to finish
    // and holds nothing up. Returning any earlier would destroy `leidas` while threads write to
    // it.
    reparto->hechas.wait();
    return leidas;
}

} // namespace

ModeloNovela::ModeloNovela(QObject* parent) : QObject(parent) {}

// Merges: a field absent from `cabecera` keeps its present value, so this cannot clear one.
// CambiaCabecera replaces the whole header instead. The signal goes out even when nothing differs.
void ModeloNovela::PoneCabecera(const CabeceraNovela& cabecera)
{
    const auto pone = [](std::optional<QString>& propio, const std::optional<QString>& dado) {
        if (dado)
            propio = dado;
    };
    pone(m_cabecera.identidad, cabecera.identidad);
    pone(m_cabecera.titulo, cabecera.titulo);
    pone(m_cabecera.autor, cabecera.autor);
    pone(m_cabecera.version, cabecera.version);
    pone(m_cabecera.creacion, cabecera.creacion);
    emit cabeceraCambiada();
}

void ModeloNovela::CambiaCabecera(const CabeceraNovela& cabecera)
{
    // A field added to CabeceraNovela must be compared here as well, or a change to that field
    // alone would be dropped without a signal.
    if (m_cabecera.identidad == cabecera.identidad && m_cabecera.titulo == cabecera.titulo &&
        m_cabecera.autor == cabecera.autor && m_cabecera.version == cabecera.version &&
        m_cabecera.creacion == cabecera.creacion)
        return;
    m_cabecera = cabecera;
    emit cabeceraCambiada();
}

void ModeloNovela::Inicia()
{
    // The moment of starting, and a number drawn below the largest 32-bit one, each as its digest.
    const QString primera =
        Quelt::Textos::MD5(Quelt::Tiempo::TextoFecha(QString()) + Quelt::Tiempo::TextoHora(QString()));
    const qint32 azar = qint32(QRandomGenerator::global()->bounded(quint32(identidadMayor)));
    // Two digests joined, one from the clock and one from the random number, so two novels started
    // at the same moment still differ unless they also draw the same number. The title is left as
    // it was.
    m_cabecera.identidad = (primera + Quelt::Textos::MD5(QString::number(azar))).toLower();
    m_cabecera.autor = std::nullopt;
    m_cabecera.version = QStringLiteral("1");
    m_cabecera.creacion = Quelt::Tiempo::TextoFecha(QStringLiteral("-"));
    emit cabeceraCambiada();
}

void ModeloNovela::Limpia()
{
    // The title survives, the version goes back to "1", and the other header fields become none.
    m_cabecera = {std::nullopt, m_cabecera.titulo, std::nullopt, QStringLiteral("1"), std::nullopt};
    m_escenas.clear();
    m_lugares.clear();
    m_indices.clear();
    // An empty index is correct for an empty list, so no rebuild is pending. With the counters
    // back at 0, the next scene created gets identity 0 again.
    m_indicesAlDia = true;
    m_siguienteLugar = 0;
    m_inicio = std::nullopt;
    m_cuenta = 0;
    m_libreDesde = 0;
    emit reiniciado();
    emit cabeceraCambiada();
}

// The pointer leads into m_escenas, so it holds only until a scene is added, put back or removed.
const DatosEscena* ModeloNovela::DatosDe(qint32 identidad) const
{
    const std::optional<qsizetype> indice = Indice(identidad);
    return indice ? &m_escenas[size_t(*indice)] : nullptr;
}

// May rebuild the index although it is const, so a lookup can write to the cache. The position is
// good until the order of the scenes changes.
std::optional<qsizetype> ModeloNovela::Indice(qint32 identidad) const
{
    RehaceIndices();
    const auto encontrada = m_indices.constFind(identidad);
    return encontrada == m_indices.constEnd() ? std::nullopt : std::optional<qsizetype>(*encontrada);
}

bool ModeloNovela::AgregaEscena(const DatosEscena& datos)
{
    if (DatosDe(datos.identidad))
        return false;
    DatosEscena nueva = datos;
    // Runs before the scene is in the index, so an exit that names the scene itself, or one not
    // added yet, is emptied. Scenes that link to each other need their exits set once they all
    // exist, as ConectaSalida does.
    LimpiaSalidas(nueva);
    CuentaIdentidad(nueva.identidad);
    Agrega(std::move(nueva), m_siguienteLugar++);
    // The first scene of an empty model takes the start role, which keeps the rule that a model
    // with scenes has a start.
    const bool primera = !m_inicio;
    if (primera)
        m_inicio = datos.identidad;
    emit escenaCreada(datos.identidad);
    if (primera)
        emit inicioCambiado();
    return true;
}

qint32 ModeloNovela::CreaEscena(const QPointF& posicion)
{
    DatosEscena nueva;
    nueva.identidad = IdentidadNueva();
    nueva.posicion = posicion;
    const qint32 identidad = nueva.identidad;
    Agrega(std::move(nueva), m_siguienteLugar++);
    const bool primera = !m_inicio;
    if (primera)
        m_inicio = identidad;
    emit escenaCreada(identidad);
    if (primera)
        emit inicioCambiado();
    return identidad;
}

// A copy of what QuitaEscena would record, with nothing removed. The list of entries stays empty:
// exits of other scenes that lead here are not looked for.
std::optional<ModeloNovela::Quitada> ModeloNovela::ComoQuitada(qint32 identidad) const
{
    const std::optional<qsizetype> indice = Indice(identidad);
    if (!indice)
        return std::nullopt;
    return Quitada{m_escenas[size_t(*indice)], m_lugares[size_t(*indice)], {}, m_inicio == identidad};
}

std::optional<ModeloNovela::Quitada> ModeloNovela::QuitaEscena(qint32 identidad)
{
    const std::optional<qsizetype> indice = Indice(identidad);
    if (!indice)
        return std::nullopt;
    const size_t posicion = size_t(*indice);
    // Taken before anything changes, since the erasures below lose both the scene and its place.
    Quitada quitada{m_escenas[posicion], m_lugares[posicion], {}, m_inicio == identidad};
    for (DatosEscena& otra : m_escenas) {
        // The scene's exits to itself are left in the copy kept for undoing; PoneDeVuelta brings
        // them back with the scene and not through `entradas`.
        if (otra.identidad == identidad)
            continue;
        for (size_t k = 0; k < salidas; ++k)
            if (otra.siguientes[k] == identidad) {
                otra.siguientes[k] = std::nullopt;
                quitada.entradas.emplace_back(otra.identidad, int(k));
            }
    }
    m_escenas.erase(m_escenas.begin() + qsizetype(posicion));
    m_lugares.erase(m_lugares.begin() + qsizetype(posicion));
    // After the erasure, equality means that the last scene was removed: no other position moved,
    // so dropping one entry keeps the index right. Otherwise every later scene moved down by one
    // and the index is rebuilt at the next lookup.
    if (posicion == m_escenas.size())
        m_indices.remove(identidad);
    else
        m_indicesAlDia = false;
    // IdentidadNueva's fallback searches upwards from m_libreDesde, so the mark must come down for
    // it to find the identity just freed.
    if (identidad >= 0 && identidad < m_libreDesde)
        m_libreDesde = identidad;
    // The start role goes to the last scene left in the order.
    if (quitada.eraInicio)
        m_inicio = m_escenas.empty() ? std::nullopt : std::optional<qint32>(m_escenas.back().identidad);
    // All changes are done by now. Listeners hear first that the scene is gone, then of each exit
    // that was emptied, and last of the new start.
    emit escenaQuitada(identidad);
    for (const auto& [fuente, salida] : quitada.entradas)
        emit salidaConectada(fuente, salida);
    if (quitada.eraInicio)
        emit inicioCambiado();
    return quitada;
}

bool ModeloNovela::PoneDeVuelta(const Quitada& quitada)
{
    const qint32 identidad = quitada.escena.identidad;
    if (DatosDe(identidad))
        return false;
    // The places ascend, so a binary search finds the old spot even when neighbours are gone: with
    // places 0, 1 and 3 left, place 2 goes in at position 2, before the scene of place 3.
    const auto lugar = std::lower_bound(m_lugares.begin(), m_lugares.end(), quitada.lugar);
    const qsizetype posicion = lugar - m_lugares.begin();
    m_escenas.insert(m_escenas.begin() + posicion, quitada.escena);
    m_lugares.insert(lugar, quitada.lugar);
    // Keeps the next place above every one in use, so that scenes appended later still leave
    // m_lugares sorted.
    m_siguienteLugar = std::max(m_siguienteLugar, quitada.lugar + 1);
    m_indicesAlDia = false;
    CuentaIdentidad(identidad);
    // Done with the scene already in the list, unlike in AgregaEscena, so its exits to itself
    // stay. Exits to scenes removed in the meantime are emptied.
    LimpiaSalidas(m_escenas[size_t(posicion)]);
    std::vector<std::pair<qint32, int>> devueltas;
    // Gives the exits back to the scenes that led here, whatever they lead to by now. Sources that
    // no longer exist are skipped, and only the exits really set are signalled.
    for (const auto& [fuente, salida] : quitada.entradas)
        if (DatosEscena* origen = Mutable(fuente); origen && salida >= 0 && salida < TablaEscena::salidas) {
            origen->siguientes[size_t(salida)] = identidad;
            devueltas.emplace_back(fuente, salida);
        }
    const bool esInicio = quitada.eraInicio || !m_inicio;
    if (esInicio)
        m_inicio = identidad;
    emit escenaCreada(identidad);
    for (const auto& [fuente, salida] : devueltas)
        emit salidaConectada(fuente, salida);
    if (esInicio)
        emit inicioCambiado();
    return true;
}

// The scene is found by the identity inside `datos`, so this cannot rename one. Exits to unknown
// scenes are emptied before the comparison, so data that differs only in such exits counts as
// unchanged and gives no signal.
bool ModeloNovela::PoneEscena(const DatosEscena& datos)
{
    DatosEscena* escena = Mutable(datos.identidad);
    if (!escena)
        return false;
    DatosEscena nuevos = datos;
    LimpiaSalidas(nuevos);
    if (nuevos == *escena)
        return true;
    *escena = std::move(nuevos);
    emit escenaCambiada(datos.identidad);
    return true;
}

// An empty `destino` disconnects the exit, and a scene may lead to itself. False means an unknown
// scene or an exit outside 0 to 4; an exit that already leads there gives true without a signal.
bool ModeloNovela::ConectaSalida(qint32 fuente, int salida, std::optional<qint32> destino)
{
    DatosEscena* origen = Mutable(fuente);
    if (!origen || salida < 0 || salida >= TablaEscena::salidas || (destino && !DatosDe(*destino)))
        return false;
    std::optional<qint32>& siguiente = origen->siguientes[size_t(salida)];
    if (siguiente == destino)
        return true;
    siguiente = destino;
    emit salidaConectada(fuente, salida);
    return true;
}

bool ModeloNovela::PoneInicio(std::optional<qint32> identidad)
{
    // With an identity, the scene must exist; without one, the model must be empty. So a novel
    // with scenes cannot lose its start.
    if (identidad ? !DatosDe(*identidad) : !m_escenas.empty())
        return false;
    if (m_inicio == identidad)
        return true;
    m_inicio = identidad;
    emit inicioCambiado();
    return true;
}

std::optional<Tabla> ModeloNovela::TomaDatos(const QString& ruta, bool publicada,
                                             Quelt::DiccionarioOrdenado<QString>* rutas,
                                             FormaRutas forma) const
{
    // A model without scenes has no table at all, since escenaInicio must be the position of a
    // scene.
    if (m_escenas.empty())
        return std::nullopt;
    RehaceIndices();
    Lista escenasGuardadas;
    escenasGuardadas.reserve(m_escenas.size());
    // Handed to every scene of this save, pictures and sounds alike, rather than made anew for
    // each one.
    RutasNovela::Relativas relativas;
    for (const DatosEscena& escena : m_escenas)
        escenasGuardadas.emplace_back(TablaDe(escena, ruta, rutas, &relativas, forma));
    Tabla tabla;
    tabla.Pon(TablaNovela::version, TablaNovela::versionNovela);
    tabla.Pon(TablaNovela::publicada, publicada);
    tabla.Pon(TablaNovela::escenas, std::move(escenasGuardadas));
    // Written as a position, like the exits: if the scenes have identities 4, 9 and 2 and the
    // start is 9, the table holds 1.
    const std::optional<qsizetype> inicio = m_inicio ? Indice(*m_inicio) : std::nullopt;
    tabla.Pon(TablaNovela::escenaInicio, qint32(inicio.value_or(0)));
    return tabla;
}

// Keeps only whether the load succeeded and drops the reason. A table older than versionMinima
// also gives true, though it adds no scene.
bool ModeloNovela::PoneDatos(const Tabla* tabla, const QString& ruta, Estado estado)
{
    return LeeDatos(tabla, ruta, estado).has_value();
}

// Appends the table's scenes after those already in the model; a caller that wants only the new
// ones must empty it first. It works in passes: values and identities, then new identities for
// repeated ones, then exits, then the start. Each needs the one before it to be complete.
platform::Expected<void> ModeloNovela::LeeDatos(const Tabla* tabla, const QString& ruta, Estado estado,
                                                FormaRutas forma)
{
    if (!tabla)
        return platform::unexpected(QStringLiteral("there is no novel table"));
    const std::optional<qint32> version = (*tabla)[TablaNovela::version].entero();
    if (!version)
        return NoEs(TablaNovela::version, "a 32-bit integer");
    if (*version < TablaNovela::versionMinima)
        return {};
    const std::optional<bool> publicada = (*tabla)[TablaNovela::publicada].booleano();
    const Lista* guardadas = (*tabla)[TablaNovela::escenas].lista();
    const std::optional<qint32> inicio = (*tabla)[TablaNovela::escenaInicio].entero();
    if (!publicada)
        return NoEs(TablaNovela::publicada, "a boolean");
    if (!guardadas)
        return NoEs(TablaNovela::escenas, "a list of scene tables");
    if (!inicio)
        return NoEs(TablaNovela::escenaInicio, "a 32-bit integer");
    // A published novel is read, never edited.
    if (*publicada && estado == Estado::editando)
        return platform::unexpected(QStringLiteral("a published novel is read, not edited"));

    // A table of the wrong shape takes back every scene it made, and the counters with them.
    const size_t primera = m_escenas.size();
    const qint64 cuentaAnterior = m_cuenta;
    const qint64 libreAnterior = m_libreDesde;
    const quint64 lugarAnterior = m_siguienteLugar;
    // Cuts both parallel lists back to their old length and marks the index stale, since it still
    // holds the entries of the dropped scenes. The start needs no restoring because it is set
    // after the last check that can fail.
    const auto deshace = [&](platform::Unexpected motivo) -> platform::Expected<void> {
        m_escenas.resize(primera);
        m_lugares.resize(primera);
        m_indicesAlDia = false;
        m_cuenta = cuentaAnterior;
        m_libreDesde = libreAnterior;
        m_siguienteLugar = lugarAnterior;
        return motivo;
    };

    // A scene that repeats an identity is kept out of the index until every kept identity is known.
    RehaceIndices();
    std::vector<size_t> repetidas;
    m_escenas.reserve(primera + guardadas->size());
    // Scenes that carry their identity read the same whatever the model holds: a large novel reads
    // them all at once, on several threads.
    std::vector<std::optional<DatosEscena>> leidas;
    // Older tables take their identities from the model's counter, one after another, and so have
    // to be read in order on this thread.
    if (*version >= TablaNovela::versionIdentidades && guardadas->size() > escenasPorParte)
        leidas = LeeGuardadosAparte(*guardadas, *version);
    for (size_t posicion = 0; posicion < guardadas->size(); ++posicion) {
        const Tabla* escena = (*guardadas)[posicion].tabla();
        const bool conIdentidad = escena && *version >= TablaNovela::versionIdentidades;
        DatosEscena datos;
        if (conIdentidad) {
            // The scene is made with the next identity before it takes its own, as every load counts.
            if (m_cuenta <= identidadMayor)
                ++m_cuenta;
        } else {
            // An entry that is no table still becomes a default scene. Leaving it out would shift
            // every later scene and make the stored exits and start point at the wrong ones.
            datos.identidad = IdentidadNueva();
        }
        if (escena && !leidas.empty() && leidas[posicion]) {
            datos = std::move(*leidas[posicion]);
            if (forma == FormaRutas::resueltas)
                ResuelveRutas(datos, ruta);
        } else if (escena) {
            // Read again here when a part refused it, to say why.
            platform::Expected<DatosEscena> leidos = LeeValores(datos, *escena, ruta, *version, forma);
            // Every entry before this one added exactly one scene, so the difference is the
            // position in the stored list.
            if (!leidos)
                return deshace(EnEscena(m_escenas.size() - primera, leidos.error()));
            datos = std::move(*leidos);
        }
        // Moves the counter past the stored identity. In a new model, stored identities 5 and 1
        // take it from 0 to 1 and then 6, and from 6 to 7, so the next scene created gets 7.
        CuentaIdentidad(datos.identidad);
        if (m_indices.contains(datos.identidad)) {
            // Added without Agrega, whose insertion would redirect the identity's index entry from
            // its first holder to this scene. That holder may also be a scene the model had before
            // the load.
            repetidas.push_back(m_escenas.size());
            m_escenas.push_back(std::move(datos));
            m_lugares.push_back(m_siguienteLugar++);
        } else {
            Agrega(std::move(datos), m_siguienteLugar++);
        }
    }
    for (const size_t posicion : repetidas) {
        DatosEscena& repetida = m_escenas[posicion];
        repetida.identidad = IdentidadNueva();
        m_indices.insert(repetida.identidad, qsizetype(posicion));
    }
    // A second pass, because an exit may name a scene further down the list, and repeated
    // identities were settled just above.
    for (size_t posicion = 0; posicion < guardadas->size(); ++posicion) {
        const Tabla* escena = (*guardadas)[posicion].tabla();
        if (!escena)
            continue;
        // The stored positions count from this table's first scene, so `primera` is added to each:
        // with 10 scenes already in the model, a stored 2 means the scene at position 12.
        const platform::Expected<DatosEscena::Siguientes> siguientes = LeeSalidas(
            m_escenas[primera + posicion], *escena, qsizetype(primera), qsizetype(guardadas->size()));
        if (!siguientes)
            return deshace(EnEscena(posicion, siguientes.error()));
        m_escenas[primera + posicion].siguientes = *siguientes;
    }
    if (!guardadas->empty()) {
        // An empty list skips this check and leaves the model's start alone; otherwise the start
        // moves to one of the loaded scenes, even if the model had one before.
        if (*inicio < 0 || size_t(*inicio) >= guardadas->size())
            return deshace(NoEs(TablaNovela::escenaInicio, "the position of a scene"));
        m_inicio = m_escenas[primera + size_t(*inicio)].identidad;
    }
    emit reiniciado();
    if (!repetidas.empty()) {
        platform::Log::error(
            QStringLiteral("Loaded ") + ruta + QStringLiteral(": ") + QString::number(repetidas.size()) +
            QStringLiteral(" scenes held the identity of an earlier scene and took new ones"));
        emit identidadesRenovadas(int(repetidas.size()));
    }
    return {};
}

std::optional<Tabla> ModeloNovela::TomaDatosEscena(qint32 identidad, const QString& ruta,
                                                   Quelt::DiccionarioOrdenado<QString>* rutas,
                                                   RutasNovela::Relativas* relativas) const
{
    const DatosEscena* escena = DatosDe(identidad);
    if (!escena)
        return std::nullopt;
    return TablaDe(*escena, ruta, rutas, relativas);
}

// Step 1 takes the values and the identity, step 2 the exits. Step 2 reads positions counted from
// the model's first scene, so the scenes they name must be there by then. Any other step, a null
// table or a version below versionMinima changes nothing and gives true.
bool ModeloNovela::PoneDatosEscena(qint32 identidad, const Tabla* tabla, const QString& ruta, qint32 version,
                                   qint32 paso)
{
    DatosEscena* escena = Mutable(identidad);
    if (!escena)
        return false;
    if (!tabla || version < TablaNovela::versionMinima)
        return true;
    if (paso == 2) {
        const platform::Expected<DatosEscena::Siguientes> siguientes =
            LeeSalidas(*escena, *tabla, 0, Cuenta());
        if (!siguientes)
            return false;
        escena->siguientes = *siguientes;
        emit escenaCambiada(identidad);
        return true;
    }
    if (paso != 1)
        return true;
    platform::Expected<DatosEscena> leidos = LeeValores(*escena, *tabla, ruta, version);
    // A stored identity that another scene holds is refused, since the index can lead to only one
    // scene for each identity. Nothing has been written to the scene at this point.
    if (!leidos || (leidos->identidad != identidad && DatosDe(leidos->identidad)))
        return false;
    const qint32 guardada = leidos->identidad;
    *escena = std::move(*leidos);
    // A stored identity can lie above the counter, which must pass it so as not to hand it out
    // again.
    CuentaIdentidad(guardada);
    if (guardada == identidad) {
        emit escenaCambiada(identidad);
        return true;
    }
    // The scene goes by its stored identity now: the exits and the start role that named it follow.
    m_indicesAlDia = false;
    for (DatosEscena& otra : m_escenas)
        for (std::optional<qint32>& siguiente : otra.siguientes)
            if (siguiente == identidad)
                siguiente = guardada;
    if (m_inicio == identidad)
        m_inicio = guardada;
    // The old identity is free again, so the fallback in IdentidadNueva has to be able to reach
    // it.
    if (identidad >= 0 && identidad < m_libreDesde)
        m_libreDesde = identidad;
    // Stands in for escenaCambiada when the identity changes, and carries the old identity and the
    // new one.
    emit identidadCambiada(identidad, guardada);
    return true;
}

// Counts upwards, so the identity of a removed scene is not reused until 2147483647 has been given
// out.
qint32 ModeloNovela::IdentidadNueva()
{
    if (m_cuenta <= identidadMayor)
        return qint32(m_cuenta++);
    // The counter cannot go higher: the lowest identity no scene holds.
    RehaceIndices();
    // Every identity from 0 up to m_libreDesde is taken, so the search resumes where the last one
    // stopped. If 0, 1 and 3 are held and the mark is 0, it stops at 2, returns it and leaves the
    // mark at 3.
    while (m_libreDesde < identidadMayor && m_indices.contains(qint32(m_libreDesde)))
        ++m_libreDesde;
    return qint32(m_libreDesde++);
}

void ModeloNovela::CuentaIdentidad(qint32 identidad)
{
    // Widened before adding 1, since 2147483647 + 1 does not fit in 32 bits. The maximum means
    // that a lower or negative identity leaves the counter alone.
    m_cuenta = std::max(m_cuenta, qint64(identidad) + 1);
}

void ModeloNovela::Agrega(DatosEscena datos, quint64 lugar)
{
    // Cuenta() is read before the scene goes in, so it is the position the scene will have;
    // inserting after push_back would be off by one. A stale index is left for the next rebuild.
    // The caller must make sure that the identity is not in use and that `lugar` is above all the
    // others.
    if (m_indicesAlDia)
        m_indices.insert(datos.identidad, Cuenta());
    m_escenas.push_back(std::move(datos));
    m_lugares.push_back(lugar);
}

// Gives the scene for changing in place, under the same limits as DatosDe. The caller sends the
// signal, and must mark the index stale if it changes the identity.
DatosEscena* ModeloNovela::Mutable(qint32 identidad)
{
    const std::optional<qsizetype> indice = Indice(identidad);
    return indice ? &m_escenas[size_t(*indice)] : nullptr;
}

void ModeloNovela::RehaceIndices() const
{
    // Lets every lookup call this at little cost, and several removals in a row share a single
    // rebuild.
    if (m_indicesAlDia)
        return;
    m_indices.clear();
    m_indices.reserve(Cuenta());
    for (qsizetype indice = 0; indice < Cuenta(); ++indice)
        m_indices.insert(m_escenas[size_t(indice)].identidad, indice);
    m_indicesAlDia = true;
}

// Keeps the rule that each exit is empty or names a scene of the model. The result depends on
// whether the scene itself is already in the list when this is called.
void ModeloNovela::LimpiaSalidas(DatosEscena& datos) const
{
    for (std::optional<qint32>& siguiente : datos.siguientes)
        if (siguiente && !DatosDe(*siguiente))
            siguiente = std::nullopt;
}

Tabla ModeloNovela::TablaDe(const DatosEscena& escena, const QString& ruta,
                            Quelt::DiccionarioOrdenado<QString>* rutas, RutasNovela::Relativas* relativas,
                            FormaRutas forma) const
{
    // With FormaRutas::guardadas the path is written as the model holds it; otherwise Enruta
    // converts it for the file at `ruta`, with `rutas` and `relativas` passed along.
    const auto guardada = [&](const std::optional<QString>& camino) {
        return forma == FormaRutas::guardadas ? camino : RutasNovela::Enruta(ruta, camino, rutas, relativas);
    };
    Lista siguientes;
    Lista etiquetas;
    siguientes.reserve(salidas);
    etiquetas.reserve(salidas);
    for (size_t k = 0; k < salidas; ++k) {
        // The identity becomes the scene's position at the time of saving; an empty exit is
        // written as sinSiguiente.
        const std::optional<qsizetype> destino =
            escena.siguientes[k] ? Indice(*escena.siguientes[k]) : std::nullopt;
        siguientes.emplace_back(destino ? qint32(*destino) : TablaEscena::sinSiguiente);
        etiquetas.push_back(TextoONulo(escena.etiquetas[k]));
    }
    Tabla tabla;
    // One slot for each key below. The keys follow the order of CamposEscena::Campo, which lets a
    // later load find each one at the first try; a key added here needs its place there too.
    tabla.reserve(14);
    tabla.Pon(TablaEscena::identidad, escena.identidad);
    // Narrowed to single precision, because LeeGuardados accepts only singles for a position.
    tabla.Pon(TablaEscena::posicion,
              Lista{Valor(float(escena.posicion.x())), Valor(float(escena.posicion.y()))});
    tabla.Pon(TablaEscena::actividad, qint32(escena.actividad));
    tabla.Pon(TablaEscena::titulo, escena.titulo);
    tabla.Pon(TablaEscena::nombre, escena.nombre);
    tabla.Pon(TablaEscena::dialogo, escena.dialogo);
    tabla.Pon(TablaEscena::aleatorizandoSeleccion, escena.aleatorizandoSeleccion);
    tabla.Pon(TablaEscena::variablePregunta, TextoONulo(escena.variablePregunta));
    // Pictures before sounds, so that a package numbers its entries in that order.
    tabla.Pon(TablaEscena::rutaImagen, TextoONulo(guardada(escena.rutaImagen)));
    tabla.Pon(TablaEscena::rutaSonido, TextoONulo(guardada(escena.rutaSonido)));
    tabla.Pon(TablaEscena::retrasoSonido, escena.retrasoSonido);
    tabla.Pon(TablaEscena::ciclandoSonido, escena.ciclandoSonido);
    tabla.Pon(TablaEscena::siguientes, std::move(siguientes));
    tabla.Pon(TablaEscena::etiquetas, std::move(etiquetas));
    return tabla;
}

// The exits in the result are those of `actual`; callers run LeeSalidas afterwards to take the
// stored ones.
platform::Expected<DatosEscena> ModeloNovela::LeeValores(const DatosEscena& actual, const Tabla& tabla,
                                                         const QString& ruta, qint32 version,
                                                         FormaRutas forma) const
{
    platform::Expected<DatosEscena> datos = LeeGuardados(actual, tabla, version);
    if (datos && forma == FormaRutas::resueltas)
        ResuelveRutas(*datos, ruta);
    return datos;
}

// Turns stored positions into identities, where position 0 is the scene at `desde` and `cuenta` is
// the number of scenes that may be named. It returns a copy, so one bad position leaves all of the
// scene's exits untouched.
platform::Expected<DatosEscena::Siguientes> ModeloNovela::LeeSalidas(const DatosEscena& actual,
                                                                     const Tabla& tabla, qsizetype desde,
                                                                     qsizetype cuenta) const
{
    const Lista* guardados = ListaDeSalidas(tabla[TablaEscena::siguientes]);
    if (!guardados)
        return NoEs(TablaEscena::siguientes, cincoPosiciones);
    DatosEscena::Siguientes siguientes = actual.siguientes;
    for (size_t k = 0; k < salidas; ++k) {
        const std::optional<qint32> destino = (*guardados)[k].entero();
        // Only the upper bound is an error. With three scenes, 2 is the last valid position and 3
        // fails the whole list.
        if (!destino || *destino >= cuenta)
            return NoEs(TablaEscena::siguientes, cincoPosiciones);
        // A negative position leaves the exit as it was.
        if (*destino >= 0)
            siguientes[k] = m_escenas[size_t(desde + *destino)].identidad;
    }
    return siguientes;
}

} // namespace Documento
