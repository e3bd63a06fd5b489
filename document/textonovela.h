#pragma once

#include "document/valor.h"
#include "platform/engine/expected.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

namespace Documento {

// The header texts of a novel: a value that is none is written as nothing after its label,
// and reading gives only those it finds.
struct CabeceraNovela {
    std::optional<QString> identidad;
    std::optional<QString> titulo;
    std::optional<QString> autor;
    std::optional<QString> version;
    std::optional<QString> creacion;
};

// Who wrote a novel text and when: the identity object's first year, developer and editor
// version, and the day of saving.
struct FirmaNovela {
    qint32 anno = 0;
    QString desarrollador;
    qint32 versionEditor = 0;
    QDate hoy;
};

// Whether the text goes into a novel file for editing or into a package, published.
enum class UsoNovela { archivo, paquete };

// Whether the header says the novel was saved under a user key.
enum class Proteccion { libre, bloqueada };

// What reading a novel text found: the header texts even when the body is unreadable, and the
// novel table or one line that says why there is none.
struct LecturaNovela {
    CabeceraNovela cabecera;
    // The "updated: " line, which loading does not use.
    std::optional<QString> actualizacion;
    UsoNovela uso = UsoNovela::archivo;
    Proteccion proteccion = Proteccion::libre;
    platform::Expected<Quelt::Tabla> tabla = platform::unexpected(QString());
};

// The novel text of novel files and of a package's entry "_": header lines for people, then the
// novel table serialized, enciphered and in Base64 on the last line. Lines end with a line feed
// only, and the last line has none.
class TextoNovela {
public:
    static inline const QString banner = QStringLiteral("KOLMA \u2013 Visual Novel Engine");
    static inline const QString marcaPublicada = QStringLiteral("PUBLISHED WORK, EDITING IS NOT ALLOWED");
    static inline const QString marcaProtegida = QStringLiteral("PASSWORD PROTECTED");
    static inline const QString etiquetaIdentidad = QStringLiteral("id: ");
    static inline const QString etiquetaTitulo = QStringLiteral("novel: ");
    static inline const QString etiquetaAutor = QStringLiteral("autor: ");
    static inline const QString etiquetaVersion = QStringLiteral("version: ");
    static inline const QString etiquetaCreacion = QStringLiteral("created: ");
    static inline const QString etiquetaActualizacion = QStringLiteral("updated: ");

    // The cipher key text of every novel-file operation: llave1 fills the key bytes, so the user
    // key changes only what the header says.
    static QString Llave(const QString& llave1, const QString& llaveUsuario, const QString& llave2);

    // The whole novel text of tabla, which is a novel table or none (a novel without scenes,
    // which will not load). Fails when a header text holds a line feed (it would begin a header
    // line of its own), when the table nests too deep or when the key text is too short.
    static platform::Expected<QString> Escribe(const Quelt::Valor& tabla, const CabeceraNovela& cabecera,
                                               const FirmaNovela& firma, UsoNovela uso, Proteccion proteccion,
                                               const QString& llave);

    // The header texts, then the body deciphered with llave, checked and read. The earliest line
    // of a label wins; a text of fewer than six lines has no header.
    static LecturaNovela Lee(const QString& texto, const QString& llave);
    // Whether a text that cannot be read was once a novel text (it opens with the banner or
    // names its identity), so that a damaged file is told apart from one that never was.
    static bool PareceNovela(const QString& texto);

    // The text of a novel file's bytes: UTF-8 unless a byte-order mark says otherwise, the mark
    // dropped, and a byte that is not valid there read as U+FFFD. The header is for people and
    // the cipher line is ASCII, so a stray byte costs at most one character of a header text.
    static QString Decodifica(const QByteArray& bytes);
};

} // namespace Documento
