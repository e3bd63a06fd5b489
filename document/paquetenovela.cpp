#include "document/paquetenovela.h"

#include "document/tablaescena.h"
#include "document/tablanovela.h"
#include "platform/engine/log.h"
#include "platform/files/file_writer.h"
#include "platform/resources/media_sniffer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>

#include <memory>

namespace Documento {

namespace {

// The local file a path or file URI names, or nothing for another address.
std::optional<QString> ArchivoLocal(const QString& ruta)
{
    // A path that is not a file URI is returned as given, so characters such as % or # in a file
    // name are not taken as URL syntax. The absolute path test is needed for Windows, where the
    // drive of "C:/a.png" parses as a scheme.
    const QUrl direccion(ruta);
    if (direccion.isLocalFile())
        return direccion.toLocalFile();
    if (direccion.scheme().isEmpty() || QDir::isAbsolutePath(ruta))
        return ruta;
    return std::nullopt;
}

// What a scene uses an entry for, to name the scene when the entry holds something else.
struct UsoRecurso {
    platform::MediaKind clase = platform::MediaKind::none;
    qint32 escena = 0;
    QString titulo;
};

// Every use the scenes of a package's novel table make of each entry name, in scene order.
QHash<QString, QList<UsoRecurso>> UsosDeEntradas(const Quelt::Tabla& novela)
{
    QHash<QString, QList<UsoRecurso>> usos;
    const Quelt::Lista* escenas = novela[TablaNovela::escenas].lista();
    if (!escenas)
        return usos;
    for (qsizetype posicion = 0; posicion < qsizetype(escenas->size()); ++posicion) {
        const Quelt::Tabla* escena = (*escenas)[size_t(posicion)].tabla();
        if (!escena)
            continue;
        // One line a refusal, whatever the title holds.
        const QString titulo =
            (*escena)[TablaEscena::titulo].textoO().replace(u'\n', u' ').replace(u'\r', u' ');
        for (const auto& [clave, clase] : {std::pair{TablaEscena::rutaImagen, platform::MediaKind::picture},
                                           std::pair{TablaEscena::rutaSonido, platform::MediaKind::sound}})
            if (const QString* nombre = (*escena)[clave].texto())
                usos[*nombre].append({clase, qint32(posicion), titulo});
    }
    return usos;
}

// The line that refuses bytes that are not what a scene uses them for, or nothing when every
// use finds its kind. An entry no scene names must still be a picture or a sound.
std::optional<QString> UsoAjeno(const QList<UsoRecurso>& usos, const QString& ruta, const QByteArray& bytes)
{
    const platform::MediaKind clase = platform::MediaSniffer::kind(bytes);
    const QString mostrada = ArchivoLocal(ruta).value_or(ruta);
    if (usos.isEmpty() && clase == platform::MediaKind::none)
        return mostrada + QStringLiteral(" is no picture or sound the player reads");
    for (const UsoRecurso& uso : usos) {
        if (uso.clase == clase)
            continue;
        const QString lugar = QStringLiteral("scene %1 \"%2\": ").arg(uso.escena).arg(uso.titulo);
        return lugar + mostrada +
               (uso.clase == platform::MediaKind::picture ? QStringLiteral(" is no picture the player shows")
                                                          : QStringLiteral(" is no sound the player plays"));
    }
    return std::nullopt;
}

// What Extrae does, without the log, which only the interface thread writes.
platform::Expected<PaqueteExtraido> ExtraeSinRegistro(const QString& rutaPaquete,
                                                      const QString& directorioCache,
                                                      const platform::ZipLimits& limites)
{
    if (!QDir().mkpath(directorioCache))
        return platform::unexpected(QStringLiteral("cannot make the folder ") + directorioCache);
    QTemporaryDir carpeta(QDir(directorioCache).filePath(QStringLiteral("paquete-XXXXXX")));
    if (!carpeta.isValid())
        return platform::unexpected(QStringLiteral("cannot make a folder in ") + directorioCache +
                                    QStringLiteral(": ") + carpeta.errorString());
    platform::Expected<QList<platform::ZipEntryInfo>> entradas =
        platform::ZipArchive::extract(rutaPaquete, carpeta.path(), limites);
    if (!entradas)
        return platform::unexpected(entradas.error());
    const QString rutaTexto = QDir(carpeta.path()).filePath(PaqueteNovela::entradaTexto);
    if (!QFileInfo(rutaTexto).isFile())
        return platform::unexpected(QStringLiteral("the package holds no entry \"_\""));
    carpeta.setAutoRemove(false);
    return PaqueteExtraido{carpeta.path(), rutaTexto, std::move(*entradas)};
}

platform::Expected<PaqueteExtraido> Registra(const QString& rutaPaquete,
                                             platform::Expected<PaqueteExtraido> extraido)
{
    if (!extraido)
        platform::Log::error(QStringLiteral("Refused package ") + rutaPaquete + QStringLiteral(": ") +
                             extraido.error());
    return extraido;
}

// What is done with an extraction's result, on the interface thread.
using Aviso = std::shared_ptr<std::function<void(platform::Expected<PaqueteExtraido>)>>;

// Hands the result over to the interface thread, where it arrives in a later turn of the event
// loop that runs the frames. The sender keeps no share of the notice, so the answer is the
// interface thread's alone once it is sent.
void Entrega(Aviso aviso, platform::Expected<PaqueteExtraido> extraido)
{
    auto resultado = std::make_shared<platform::Expected<PaqueteExtraido>>(std::move(extraido));
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [aviso = std::move(aviso), resultado] { (*aviso)(std::move(*resultado)); }, Qt::QueuedConnection);
}

} // namespace

platform::Expected<QByteArray> PaqueteNovela::LeeRecurso(const QString& ruta)
{
    const std::optional<QString> local = ArchivoLocal(ruta);
    if (!local)
        return platform::unexpected(QStringLiteral("cannot read ") + ruta +
                                    QStringLiteral(": a web address is fetched before packing"));
    // A device or a pipe would be read without end.
    const platform::Expected<QString> destino = platform::MediaSniffer::regular_file(*local);
    if (!destino)
        return platform::unexpected(QStringLiteral("cannot read ") + ruta + QStringLiteral(": ") +
                                    destino.error());
    QFile archivo(*destino);
    if (!archivo.open(QIODevice::ReadOnly))
        return platform::unexpected(QStringLiteral("cannot read ") + ruta + QStringLiteral(": ") +
                                    archivo.errorString());
    QByteArray bytes = archivo.readAll();
    if (archivo.error() != QFileDevice::NoError)
        return platform::unexpected(QStringLiteral("cannot read ") + ruta + QStringLiteral(": ") +
                                    archivo.errorString());
    return bytes;
}

platform::Expected<QList<platform::ZipEntry>>
PaqueteNovela::LeeRecursos(const Quelt::Tabla& novela, const Quelt::DiccionarioOrdenado<QString>& rutas,
                           const QHash<QString, QByteArray>& traidos)
{
    const QHash<QString, QList<UsoRecurso>> usos = UsosDeEntradas(novela);
    QList<platform::ZipEntry> recursos;
    recursos.reserve(rutas.size());
    for (const QString& ruta : rutas.keys()) {
        const QString& nombre = *rutas.find(ruta);
        const auto traido = traidos.constFind(ruta);
        platform::Expected<QByteArray> bytes = traido != traidos.constEnd() ? *traido : LeeRecurso(ruta);
        if (!bytes)
            return platform::unexpected(bytes.error());
        if (const std::optional<QString> ajeno = UsoAjeno(usos.value(nombre), ruta, *bytes))
            return platform::unexpected(*ajeno);
        recursos.append({nombre, std::move(*bytes)});
    }
    return recursos;
}

QStringList PaqueteNovela::ArchivosFuera(const Quelt::DiccionarioOrdenado<QString>& rutas,
                                         const QString& carpeta)
{
    // The folder may be given as a file URI, as the file panel keeps it.
    const QString dentro = QFileInfo(ArchivoLocal(carpeta).value_or(QString())).canonicalFilePath();
    QStringList fuera;
    for (const QString& ruta : rutas.keys()) {
        const std::optional<QString> local = ArchivoLocal(ruta);
        if (!local)
            continue;
        // A path that leads nowhere is shown as written: packing refuses it anyway.
        const QString destino = QFileInfo(*local).canonicalFilePath();
        const QString mostrada = destino.isEmpty() ? QFileInfo(*local).absoluteFilePath() : destino;
        if (dentro.isEmpty() || !mostrada.startsWith(dentro + u'/'))
            fuera.append(mostrada);
    }
    return fuera;
}

platform::Expected<void> PaqueteNovela::Escribe(const QString& ruta, const QString& rutaRespaldo,
                                                const QString& textoNovela,
                                                const QList<platform::ZipEntry>& recursos)
{
    QList<platform::ZipEntry> entradas;
    entradas.reserve(recursos.size() + 1);
    entradas.append({entradaTexto, textoNovela.toUtf8()});
    entradas.append(recursos);
    // libzip fills a file beside the package, which then replaces it as any written file does.
    const platform::Expected<void> escrito = platform::FileWriter::write_with(
        ruta,
        [&entradas](const QString& temporal) { return platform::ZipArchive::write(temporal, entradas, 9); },
        rutaRespaldo);
    if (!escrito)
        return escrito;
    if (escrito.has_warning())
        platform::Log::error(QStringLiteral("Saved without a backup ") + ruta + QStringLiteral(": ") +
                             escrito.warning());
    platform::Log::info(QStringLiteral("Saved file ") + ruta);
    return escrito;
}

platform::Expected<PaqueteExtraido> PaqueteNovela::Extrae(const QString& rutaPaquete,
                                                          const QString& directorioCache,
                                                          const platform::ZipLimits& limites)
{
    return Registra(rutaPaquete, ExtraeSinRegistro(rutaPaquete, directorioCache, limites));
}

void PaqueteNovela::ExtraeAparte(const QString& rutaPaquete, const QString& directorioCache,
                                 std::function<void(platform::Expected<PaqueteExtraido>)> termina)
{
    if (!QCoreApplication::instance()) {
        if (termina)
            termina(Extrae(rutaPaquete, directorioCache));
        return;
    }
    auto aviso = std::make_shared<std::function<void(platform::Expected<PaqueteExtraido>)>>(
        [rutaPaquete, termina = std::move(termina)](platform::Expected<PaqueteExtraido> extraido) {
            platform::Expected<PaqueteExtraido> registrado = Registra(rutaPaquete, std::move(extraido));
            if (termina)
                termina(std::move(registrado));
        });
    // A package that does not open, or whose directory declares too much, is refused at once;
    // only writing the entries out takes a thread. The application waits for that thread
    // before it ends.
    if (const platform::Expected<void> revisado = platform::ZipArchive::check(rutaPaquete, limitesPaquete);
        !revisado)
        return Entrega(std::move(aviso), platform::unexpected(revisado.error()));
    QThreadPool::globalInstance()->start([aviso, rutaPaquete, directorioCache]() mutable {
        Entrega(std::move(aviso), ExtraeSinRegistro(rutaPaquete, directorioCache, limitesPaquete));
    });
}

} // namespace Documento
