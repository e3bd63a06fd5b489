#include "app/recuperacion.h"

#include "document/textonovela.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/files/directories.h"
#include "platform/files/file_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// Makes the novel text and writes it whole, then its record: a run that dies part way, or a
// write that fails, leaves the earlier copy and record as they were.
platform::Expected<void> EscribeCopia(const EscritoNovela& escrito, const QString& ruta, const QString& llave,
                                      const QString& rutaRegistro, const RegistroCopia& registro)
{
    const platform::Expected<QString> texto = escrito.Escribe(llave);
    if (!texto)
        return platform::unexpected(texto.error());
    if (platform::Expected<void> escrita = platform::FileWriter::write(ruta, texto->toUtf8()); !escrita)
        return escrita;
    return platform::FileWriter::write(rutaRegistro, registro.Escribe());
}

void Quita(const QString& ruta)
{
    if (QFile::exists(ruta) && !QFile::remove(ruta))
        platform::Log::error(QStringLiteral("Failed to remove ") + ruta);
}

// A name no other run takes: the process and a random part, as a process number comes again.
QString IdentidadNueva()
{
    return QString::number(QCoreApplication::applicationPid()) + u'-' +
           QString::number(QRandomGenerator::system()->generate(), 16);
}

// The copy of that name in a list of copies left, or the list's end.
template <typename Lista> auto EncuentraEn(Lista& lista, const QString& identidad)
{
    return std::find_if(lista.begin(), lista.end(),
                        [&](const CopiaDejada& una) { return una.identidad == identidad; });
}

QDateTime HoraDe(const QString& ruta)
{
    return QFileInfo(ruta).lastModified();
}

} // namespace

Recuperacion::Recuperacion() : m_identidad(IdentidadNueva()) {}

Recuperacion::~Recuperacion()
{
    Termina();
}

QString Recuperacion::RutaDe(const QString& identidad, const QString& extension) const
{
    return QDir(platform::Directories::data()).filePath(prefijo + identidad + extension);
}

void Recuperacion::PoneFuente(Fuente fuente)
{
    m_fuente = std::move(fuente);
}

void Recuperacion::Suelta()
{
    m_fuente.toma = {};
    m_fuente.dejadasCambiadas = {};
}

Recuperacion::Rutas Recuperacion::RutasPropias() const
{
    return {Ruta(), RutaRegistro(), RutaMarca()};
}

QString Recuperacion::Ruta() const
{
    return RutaDe(m_identidad, extensionCopia);
}

QString Recuperacion::RutaRegistro() const
{
    return RutaDe(m_identidad, extensionRegistro);
}

QString Recuperacion::RutaMarca() const
{
    return RutaDe(m_identidad, extensionMarca);
}

void Recuperacion::Empieza()
{
    QDir().mkpath(platform::Directories::data());
    platform::Expected<platform::FileLock> bloqueo = platform::FileLock::create(RutaMarca());
    if (bloqueo)
        m_bloqueo = std::move(*bloqueo);
    else
        platform::Log::error(QStringLiteral("Failed to mark the run: ") + bloqueo.error());
    m_empezada = true;
    Busca();
}

bool Recuperacion::Tiene(const QString& identidad) const
{
    return (m_restaurada && m_restaurada->identidad == identidad) ||
           EncuentraEn(m_dejadas, identidad) != m_dejadas.end();
}

QString Recuperacion::TituloDe(const CopiaDejada& copia) const
{
    const std::optional<QString> texto = copia.Lee();
    return texto ? Documento::TextoNovela::Lee(*texto, m_fuente.llave).cabecera.titulo.value_or(QString())
                 : QString();
}

std::optional<CopiaDejada> Recuperacion::Antigua() const
{
    const QDir carpeta(platform::Directories::data());
    CopiaDejada antigua;
    antigua.rutaCopia = carpeta.filePath(archivoAntiguo);
    antigua.rutaMarca = carpeta.filePath(marcaAntigua);
    if (!QFile::exists(antigua.rutaCopia) || !QFile::exists(antigua.rutaMarca))
        return std::nullopt;
    // Earlier versions kept no record: the title is read from the copy itself.
    antigua.registro.titulo = TituloDe(antigua);
    antigua.registro.hora = HoraDe(antigua.rutaCopia);
    return antigua;
}

std::optional<CopiaDejada> Recuperacion::DejadaPor(const QString& identidad) const
{
    std::optional<platform::FileLock> bloqueo =
        platform::FileLock::try_hold(RutaDe(identidad, extensionMarca));
    if (!bloqueo)
        return std::nullopt;
    CopiaDejada dejada;
    dejada.identidad = identidad;
    dejada.rutaCopia = RutaDe(identidad, extensionCopia);
    dejada.rutaRegistro = RutaDe(identidad, extensionRegistro);
    dejada.rutaMarca = bloqueo->path();
    if (!QFile::exists(dejada.rutaCopia)) {
        // An ended run that left no copy left nothing unsaved: its lock file is cleared.
        Quita(dejada.rutaRegistro);
        bloqueo->remove();
        return std::nullopt;
    }
    QFile registro(dejada.rutaRegistro);
    std::optional<RegistroCopia> leido =
        registro.open(QIODevice::ReadOnly) ? RegistroCopia::Lee(registro.readAll()) : std::nullopt;
    // A run that died between writing its copy and its record left no record: the copy's own
    // header still names the novel.
    if (leido)
        dejada.registro = *leido;
    else
        dejada.registro.titulo = TituloDe(dejada);
    if (!dejada.registro.hora.isValid())
        dejada.registro.hora = HoraDe(dejada.rutaCopia);
    dejada.bloqueo = std::move(bloqueo);
    return dejada;
}

void Recuperacion::Busca()
{
    const std::size_t antes = m_dejadas.size();
    if (!Tiene(QString()))
        if (std::optional<CopiaDejada> antigua = Antigua())
            m_dejadas.push_back(std::move(*antigua));
    const QDir carpeta(platform::Directories::data());
    for (const QString& nombre : carpeta.entryList({prefijo + u'*' + extensionMarca}, QDir::Files)) {
        const QString identidad =
            nombre.mid(prefijo.size(), nombre.size() - prefijo.size() - extensionMarca.size());
        if (identidad.isEmpty() || identidad == m_identidad || Tiene(identidad))
            continue;
        if (std::optional<CopiaDejada> dejada = DejadaPor(identidad)) {
            platform::Log::info(QStringLiteral("Found the recovery copy ") + dejada->rutaCopia +
                                QStringLiteral(" of a run that ended"));
            m_dejadas.push_back(std::move(*dejada));
        }
    }
    if (m_dejadas.size() == antes)
        return;
    Ordena();
    Avisa();
}

void Recuperacion::Ordena()
{
    std::stable_sort(m_dejadas.begin(), m_dejadas.end(), [](const CopiaDejada& una, const CopiaDejada& otra) {
        return una.registro.hora > otra.registro.hora;
    });
}

void Recuperacion::Avisa() const
{
    if (m_fuente.dejadasCambiadas)
        m_fuente.dejadasCambiadas();
}

const CopiaDejada* Recuperacion::Dejada(const QString& identidad) const
{
    const auto dejada = EncuentraEn(m_dejadas, identidad);
    return dejada == m_dejadas.end() ? nullptr : &*dejada;
}

void Recuperacion::DescartaDejada(const QString& identidad)
{
    const auto dejada = EncuentraEn(m_dejadas, identidad);
    if (dejada == m_dejadas.end())
        return;
    dejada->Descarta();
    m_dejadas.erase(dejada);
    Avisa();
}

void Recuperacion::MarcaRestaurada(const QString& identidad)
{
    const auto dejada = EncuentraEn(m_dejadas, identidad);
    if (dejada == m_dejadas.end())
        return;
    CopiaDejada restaurada = std::move(*dejada);
    m_dejadas.erase(dejada);
    // A copy restored before, and left again, is offered again.
    if (m_restaurada)
        m_dejadas.push_back(*std::exchange(m_restaurada, std::nullopt));
    m_restaurada = std::move(restaurada);
    m_rutaNovela = m_restaurada->registro.ruta;
    Ordena();
    Avisa();
}

void Recuperacion::NovelaCambiada()
{
    Anota(platform::Engine::instance().time());
}

void Recuperacion::NovelaGuardada(const QString& ruta)
{
    m_rutaNovela = ruta;
    Borra();
    if (m_restaurada) {
        std::exchange(m_restaurada, std::nullopt)->Descarta();
        Avisa();
    }
}

void Recuperacion::NovelaReemplazada(const QString& ruta)
{
    // What the editor held is in the copy already, or was thrown away: nothing is due.
    m_debida.reset();
    m_rutaNovela = ruta;
    if (!m_restaurada)
        return;
    m_dejadas.push_back(*std::exchange(m_restaurada, std::nullopt));
    Ordena();
    Avisa();
}

void Recuperacion::Descarta()
{
    Borra();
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
    // An editor with nothing worth keeping writes nothing: the copy before stays.
    std::optional<EscritoNovela> escrito = m_fuente.toma ? m_fuente.toma(Ruta()) : std::nullopt;
    if (!escrito)
        return;
    RegistroCopia registro{m_rutaNovela, escrito->cabecera.titulo.value_or(QString()),
                           QDateTime::currentDateTimeUtc()};
    m_escritura =
        std::async(std::launch::async, [escrito = std::move(*escrito), ruta = Ruta(), llave = m_fuente.llave,
                                        rutaRegistro = RutaRegistro(), registro = std::move(registro)] {
            return EscribeCopia(escrito, ruta, llave, rutaRegistro, registro);
        });
}

void Recuperacion::Concluye()
{
    const platform::Expected<void> escrita = m_escritura.get();
    if (!escrita)
        platform::Log::error(QStringLiteral("Failed recovery copy ") + Ruta() + QStringLiteral(": ") +
                             escrita.error());
    if (std::exchange(m_borradaEnCurso, false)) {
        Quita(Ruta());
        Quita(RutaRegistro());
    }
}

void Recuperacion::Borra()
{
    m_debida.reset();
    if (m_escritura.valid())
        m_borradaEnCurso = true;
    Quita(Ruta());
    Quita(RutaRegistro());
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
    // The copies left by others stay for the next start; their locks go with this run.
    m_dejadas.clear();
    m_restaurada.reset();
    // Unsaved work outlives the run that made it: its copy, record and lock file stay, so the
    // next start offers it. Without a copy there is nothing unsaved, and the run ends cleanly.
    if (!QFile::exists(Ruta())) {
        Quita(RutaRegistro());
        if (m_bloqueo)
            m_bloqueo->remove();
    }
    m_bloqueo.reset();
}
