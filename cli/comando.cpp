/*
 * Holds what the commands share: reading arguments and input, loading a novel or package into a
 * model, and writing results and problems. A command runs through Corre, which calls its Ejecuta
 * and then looks at whether standard output took the bytes. LeeOpciones has to come before Llave
 * and LeeNovela, because it alone fills the two key members they depend on; LeeModelo calls it by
 * itself. Failures travel up as platform::Expected texts until a caller picks the exit status and
 * hands both to Falla.
 */
#include "cli/comando.h"

#include "platform/files/configuration.h"
#include "platform/files/file_writer.h"

#include "document/extensionesnovela.h"
#include "document/paquetenovela.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Cli {

platform::Expected<QByteArray> Comando::LeeEntrada(const QStringList& argumentos) const
{
    if (argumentos.size() > 1)
        return platform::unexpected(QStringLiteral("takes one input file at most; see --help"));
    // No argument and "-" both mean standard input, so a lone "-" has to pass the option check
    // below, while "-x" is refused rather than opened as a file.
    const QString ruta = argumentos.value(0, QStringLiteral("-"));
    if (ruta != u"-" && ruta.startsWith(u'-'))
        return platform::unexpected(QStringLiteral("unknown option %1; see --help").arg(ruta));
    QFile archivo;
    const bool abierto = ruta == u"-" ? archivo.open(stdin, QIODevice::ReadOnly)
                                      : (archivo.setFileName(ruta), archivo.open(QIODevice::ReadOnly));
    if (!abierto)
        return platform::unexpected(QStringLiteral("cannot read %1: %2").arg(ruta, archivo.errorString()));
    return archivo.readAll();
}

Salida Comando::Corre(const QStringList& argumentos)
{
    const Salida salida = Ejecuta(argumentos);
    // hallazgos counts as done well too, so a report that could not be written ends as 1 instead
    // of 3. Another status, such as erronea, stands even when the output failed as well.
    const bool lograda = salida == Salida::correcta || salida == Salida::hallazgos;
    if (!m_falloSalida || !lograda)
        return salida;
    return Falla(Salida::ilegible, QStringLiteral("cannot write the standard output: ") + *m_falloSalida);
}

void Comando::EscribeSalida(const QByteArray& bytes)
{
    if (m_falloSalida)
        return;
    const auto cuantos = static_cast<std::size_t>(bytes.size());
    // Flushing at each call brings a full disk to light here, while errno still tells the reason;
    // left in the buffer, the failure could show only after Corre had looked for it.
    if (std::fwrite(bytes.constData(), 1, cuantos, stdout) != cuantos || std::fflush(stdout) != 0)
        m_falloSalida = QString::fromLocal8Bit(std::strerror(errno));
}

platform::Expected<Opciones> Comando::LeeOpciones(QStringList argumentos, bool conSalida)
{
    platform::Configuration configuracion = platform::Configuration::standard();
    // Takes the key options out of the list, so that the loop below does not refuse --llave1 as
    // unknown. This is why argumentos is a copy.
    if (platform::Expected<void> leida = configuracion.read_all(argumentos); !leida)
        return platform::unexpected(leida.error());
    m_llave1 = configuracion.text(QStringLiteral("llave1"));
    m_llave2 = configuracion.text(QStringLiteral("llave2"));
    Opciones opciones;
    for (qsizetype indice = 0; indice < argumentos.size(); ++indice) {
        const QString& argumento = argumentos[indice];
        const bool siguiente = indice + 1 < argumentos.size();
        // Without conSalida, -o falls through to the unknown options. The value is taken whatever
        // it looks like: in "-o --password" the output file is named "--password". A repeated
        // option keeps its last value.
        if ((argumento == u"-o" && conSalida) || argumento == u"--password") {
            if (!siguiente)
                return platform::unexpected(QStringLiteral("%1 needs a value; see --help").arg(argumento));
            (argumento == u"-o" ? opciones.salida : opciones.contrasenna) = argumentos[++indice];
        } else if (argumento.startsWith(QStringLiteral("--password="))) {
            // 11 is the length of "--password=", so "--password=abc" gives "abc".
            opciones.contrasenna = argumento.mid(11);
        } else if (argumento.startsWith(u'-') && argumento != u"-") {
            return platform::unexpected(QStringLiteral("unknown option %1; see --help").arg(argumento));
        } else if (!opciones.entrada.isEmpty()) {
            return platform::unexpected(QStringLiteral("takes one input file; see --help"));
        } else {
            opciones.entrada = argumento;
        }
    }
    if (opciones.entrada.isEmpty())
        return platform::unexpected(QStringLiteral("needs an input file; see --help"));
    if (conSalida && opciones.salida.isEmpty())
        return platform::unexpected(QStringLiteral("needs -o FILE; see --help"));
    return opciones;
}

QString Comando::Llave(const QString& llaveUsuario) const
{
    return Documento::TextoNovela::Llave(m_llave1, llaveUsuario, m_llave2);
}

namespace {

// Why a text gave no novel: what the decipher says of a damaged novel text, and plainly that
// it is none for a file that never was one, such as the JSON that build reads.
QString Ilegible(const QString& texto, const QString& problema)
{
    if (Documento::TextoNovela::PareceNovela(texto))
        return problema;
    if (texto.trimmed().isEmpty())
        return problema;
    // Only the first character after leading blanks decides, so indented JSON gets the hint about
    // build too. The JSON itself is not checked.
    const QString inicio = texto.trimmed().left(1);
    if (inicio == u"{" || inicio == u"[")
        return QStringLiteral("not a novel file: it holds JSON, which kolma-cli build makes a novel file of");
    return QStringLiteral("not a novel file");
}

} // namespace

platform::Expected<ArchivoNovela> Comando::LeeNovela(const QString& ruta) const
{
    // The folder is removed when this returns, so for a package rutaTexto then names a file that
    // is gone. A caller that still needs the extracted files passes a cache of its own to the
    // other form.
    const QTemporaryDir cache;
    return LeeNovela(ruta, cache);
}

platform::Expected<ArchivoNovela> Comando::LeeNovela(const QString& ruta, const QTemporaryDir& cache) const
{
    ArchivoNovela archivo;
    QString rutaTexto = ruta;
    if (Documento::ExtensionesNovela::EsPaquete(ruta)) {
        // Checked only for a package, as a plain novel file needs no folder.
        if (!cache.isValid())
            return platform::unexpected(QStringLiteral("cannot make a temporary folder: ") +
                                        cache.errorString());
        platform::Expected<Documento::PaqueteExtraido> paquete =
            Documento::PaqueteNovela::Extrae(ruta, cache.path());
        if (!paquete)
            return platform::unexpected(ruta + QStringLiteral(": ") + paquete.error());
        rutaTexto = paquete->rutaTexto;
        archivo.entradas = paquete->entradas;
    }
    QFile texto(rutaTexto);
    // The message names the path the user gave, even when the file that failed is the text
    // extracted from a package.
    if (!texto.open(QIODevice::ReadOnly))
        return platform::unexpected(QStringLiteral("cannot read %1: %2").arg(ruta, texto.errorString()));
    archivo.rutaTexto = QFileInfo(rutaTexto).absoluteFilePath();
    // Decoded as the application decodes a novel file it reads.
    const QString decodificado = Documento::TextoNovela::Decodifica(texto.readAll());
    archivo.lectura = Documento::TextoNovela::Lee(decodificado, Llave(QString()));
    // ModeloDe dereferences the table without looking, so a reading without one must not leave
    // this method as a success.
    if (!archivo.lectura.tabla)
        return platform::unexpected(ruta + QStringLiteral(": ") +
                                    Ilegible(decodificado, archivo.lectura.tabla.error()));
    return archivo;
}

std::variant<ModeloLeido, Salida> Comando::LeeModelo(const QStringList& argumentos,
                                                     const QTemporaryDir& cache,
                                                     Documento::ModeloNovela::FormaRutas forma)
{
    const platform::Expected<Opciones> opciones = LeeOpciones(argumentos, false);
    if (!opciones)
        return Falla(Salida::erronea, opciones.error());
    // LeeOpciones takes --password for every command that calls it; one that loads a model this
    // way makes no use of it and refuses it as if it were unknown.
    if (!opciones->contrasenna.isEmpty())
        return Falla(Salida::erronea, QStringLiteral("unknown option --password; see --help"));
    const platform::Expected<ArchivoNovela> archivo = LeeNovela(opciones->entrada, cache);
    if (!archivo)
        return Falla(Salida::ilegible, archivo.error());
    platform::Expected<std::unique_ptr<Documento::ModeloNovela>> modelo = ModeloDe(*archivo, forma);
    if (!modelo)
        return Falla(Salida::ilegible, opciones->entrada + QStringLiteral(": ") + modelo.error());
    return ModeloLeido{archivo->rutaTexto, std::move(*modelo)};
}

platform::Expected<std::unique_ptr<Documento::ModeloNovela>>
Comando::ModeloDe(const ArchivoNovela& archivo, Documento::ModeloNovela::FormaRutas forma)
{
    auto modelo = std::make_unique<Documento::ModeloNovela>();
    modelo->CambiaCabecera(archivo.lectura.cabecera);
    // Read as the player reads it, so that a published novel loads too.
    if (const platform::Expected<void> leida =
            modelo->LeeDatos(&*archivo.lectura.tabla, archivo.rutaTexto, Estado::reproduciendo, forma);
        !leida)
        return platform::unexpected(leida.error());
    return modelo;
}

platform::Expected<void> Comando::GuardaArchivo(const QString& ruta, const QByteArray& bytes)
{
    const platform::Expected<void> escrito = platform::FileWriter::write(ruta, bytes);
    if (!escrito)
        return platform::unexpected(escrito.error());
    return {};
}

Documento::FirmaNovela Comando::Firma()
{
    // As the application's screen description gives its identity object.
    return {2016, QStringLiteral("Quelt"), versionAplicacion, QDate::currentDate()};
}

QString Comando::NombraSalida(qint32 salida)
{
    return QStringLiteral("option %1 (exit %2)").arg(salida + 1).arg(salida);
}

QString Comando::NombraEscena(const Documento::ModeloNovela& modelo, qint32 escena)
{
    // An identity the model does not hold gives -1, as in "scene #7 (position -1)".
    return QStringLiteral("scene #%1 (position %2)").arg(escena).arg(modelo.Indice(escena).value_or(-1));
}

// Hands back the status it was given, so that a command can report and end in one statement. For
// build without an output, the line reads "kolma-cli build: needs -o FILE; see --help".
Salida Comando::Falla(Salida salida, const QString& problema) const
{
    std::fprintf(stderr, "kolma-cli %s: %s\n", qUtf8Printable(nombre()), qUtf8Printable(problema));
    return salida;
}

} // namespace Cli
