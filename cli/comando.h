#pragma once

#include "document/modelonovela.h"
#include "document/textonovela.h"
#include "platform/engine/expected.h"
#include "platform/modules/zip_archive.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <variant>

namespace Cli {

// How a command ends, as its exit status.
enum class Salida {
    correcta = 0,
    // The input cannot be read (missing, damaged, wrong checksum, another key, not a zip), or
    // the output cannot be written.
    ilegible = 1,
    // The input or the arguments are wrong: bad JSON, an unknown option, a missing file.
    erronea = 2,
    // Done, with findings to report.
    hallazgos = 3,
    // A service refused the request (publish: the e-mail address).
    rechazada = 4,
    // A network or service failure: no answer, a bad answer, a failed or cancelled upload.
    fallida = 5,
};

// The arguments of a command that reads one file and writes another.
struct Opciones {
    QString entrada;
    QString salida;
    // The user key given with --password.
    QString contrasenna;
};

// A novel or package file as read: the novel text's reading, and a package's entries.
struct ArchivoNovela {
    Documento::LecturaNovela lectura;
    // Where the novel text was read: the novel file, or a package's entry "_" in the folder
    // it was extracted to, against which the stored paths resolve.
    QString rutaTexto;
    std::optional<QList<platform::ZipEntryInfo>> entradas;
};

// A novel's model, and where its novel text was read; its paths resolve against that file.
struct ModeloLeido {
    QString rutaTexto;
    std::unique_ptr<Documento::ModeloNovela> modelo;
};

// One command of kolma-cli. Each reads its arguments after the command name, writes its
// result on standard output and one line per problem on standard error.
class Comando {
public:
    virtual ~Comando() = default;

    virtual QString nombre() const = 0;
    // One line for the list of commands.
    virtual QString resumen() const = 0;
    // The whole help text of the command.
    virtual QString ayuda() const = 0;
    virtual Salida Ejecuta(const QStringList& argumentos) = 0;
    // Runs the command; when what it wrote on standard output did not all reach it (a full
    // disk under a redirection), a command that had done well ends as unwritable, saying so.
    Salida Corre(const QStringList& argumentos);

    // An exit as a person reads it: the editor counts its options from 1, the exits count from 0,
    // as in "option 3 (exit 2)".
    static QString NombraSalida(qint32 salida);
    // A scene by its identity and its place in the model's order: "scene #7 (position 2)".
    static QString NombraEscena(const Documento::ModeloNovela& modelo, qint32 escena);

protected:
    // The bytes of the file named by the only argument, or of standard input without one
    // (or with "-"). "--help" is handled before; other options are refused.
    platform::Expected<QByteArray> LeeEntrada(const QStringList& argumentos) const;
    // Writes on standard output; a failure is kept for Corre, and later bytes are not written.
    void EscribeSalida(const QByteArray& bytes);
    // The input file, "-o FILE" and "--password TEXT" (also --password=TEXT), after the cipher
    // keys' options (--llave1, --llave2) have been taken out. The output is required when asked
    // for; any other option or a second input is an error.
    platform::Expected<Opciones> LeeOpciones(QStringList argumentos, bool conSalida);
    // The cipher key text with the user key, from llave1 and llave2 of the configuration
    // (built-in, kolma.conf, KOLMA_LLAVE1 and KOLMA_LLAVE2, --llave1 and --llave2).
    QString Llave(const QString& llaveUsuario) const;
    // The novel file, or the package extracted into a temporary folder, read with the cipher
    // key text of an empty user key; fails saying why, the novel table included.
    platform::Expected<ArchivoNovela> LeeNovela(const QString& ruta) const;
    // The same, extracting a package into `cache`, which keeps its entries for the caller.
    platform::Expected<ArchivoNovela> LeeNovela(const QString& ruta, const QTemporaryDir& cache) const;
    // The model of the novel or package file that the arguments name, a package extracted
    // into `cache`; or the exit status of a failure, said on standard error.
    std::variant<ModeloLeido, Salida>
    LeeModelo(const QStringList& argumentos, const QTemporaryDir& cache,
              Documento::ModeloNovela::FormaRutas forma = Documento::ModeloNovela::FormaRutas::resueltas);
    // The model of a file read, its header and its scenes, as the player reads them (a
    // published novel too); fails naming the scene and the key of a table that lacks a key or
    // holds another kind there.
    static platform::Expected<std::unique_ptr<Documento::ModeloNovela>>
    ModeloDe(const ArchivoNovela& archivo, Documento::ModeloNovela::FormaRutas forma);
    // Writes bytes as the whole file; an earlier file is replaced only by a complete one.
    static platform::Expected<void> GuardaArchivo(const QString& ruta, const QByteArray& bytes);
    // The application's identity and version number, as its screen description gives them to
    // the identity object.
    static inline const QString identidadAplicacion = QStringLiteral("co.quelt.kolma");
    static constexpr qint32 versionAplicacion = 1000;
    // The identity the application writes into a novel header, and today.
    static Documento::FirmaNovela Firma();
    // "kolma-cli COMMAND: problem" on standard error.
    Salida Falla(Salida salida, const QString& problema) const;

private:
    QString m_llave1;
    QString m_llave2;
    // Why standard output could not be written, once it could not.
    std::optional<QString> m_falloSalida;
};

} // namespace Cli
