/*
 * Turns a novel table and its header data into one text and back. Writing checks the header texts,
 * serializes and enciphers the table and only then lays out the lines, so a failure returns an
 * error and no partial text. Reading splits the text into lines and takes the header and the
 * cipher line separately, so a broken body does not cost the header texts. Both directions rely on
 * line positions: three lines stand before the header, and an empty line and the cipher line after
 * it.
 */
#include "document/textonovela.h"

#include "document/rijndael.h"
#include "document/serializacion.h"
#include "document/tablanovela.h"
#include "quelt/textos.h"
#include "quelt/tiempo.h"

#include <QStringConverter>
#include <QStringDecoder>
#include <QStringList>

#include <utility>

namespace Documento {

namespace {

constexpr QChar finLinea{u'\n'};

// The line feed goes before the line, so the caller decides what follows the last one. A none and
// an empty text give the same line, and both read back as an empty text.
void AgregaLinea(QString& texto, const QString& etiqueta, const std::optional<QString>& valor)
{
    texto += finLinea;
    texto += etiqueta;
    if (valor)
        texto += *valor;
}

// A line feed in a header text would end its line and let the rest stand as a header line of
// its own (a second "PASSWORD PROTECTED", another id).
platform::Expected<void> CabeceraDeUnaLinea(const CabeceraNovela& cabecera)
{
    const std::pair<const std::optional<QString>*, const char*> campos[] = {
        {&cabecera.identidad, "identity"},
        {&cabecera.titulo, "title"},
        {&cabecera.autor, "author"},
        {&cabecera.version, "version"},
        {&cabecera.creacion, "creation date"}};
    for (const auto& [valor, nombre] : campos) {
        if (*valor && (*valor)->contains(finLinea))
            return platform::unexpected(
                QStringLiteral("the %1 holds a line feed; a header text fits on one line")
                    .arg(QLatin1String(nombre)));
    }
    return {};
}

qsizetype CuentaEscenas(const Quelt::Valor& tabla)
{
    // The pointer to const selects the lookup that does not add a missing key. A none in place of
    // the table, a missing list or a value of another kind all count as 0 scenes.
    const Quelt::Tabla* novela = tabla.tabla();
    const Quelt::Lista* escenas = novela ? (*novela)[TablaNovela::escenas].lista() : nullptr;
    return escenas ? static_cast<qsizetype>(escenas->size()) : 0;
}

// Takes the rest of the line into campo when the line starts with the label.
bool TomaEtiqueta(QStringView linea, const QString& etiqueta, std::optional<QString>& campo)
{
    if (!linea.startsWith(etiqueta))
        return false;
    // Replaces what a line further down with the same label left here. The copy lets the field
    // outlive the text being read.
    campo = linea.sliced(etiqueta.size()).toString();
    return true;
}

// Lines from the third-last down to the fourth, so that the earliest line of a label is taken last.
void LeeCabecera(const QList<QStringView>& lineas, LecturaNovela& lectura)
{
    CabeceraNovela& cabecera = lectura.cabecera;
    // A plain file from Escribe has 14 lines: the walk goes from index 11, the scene count, down
    // to 3, the editor version. With five lines it would start at 2, so it reads nothing.
    for (qsizetype indice = lineas.size() - 3; indice >= 3; --indice) {
        const QStringView linea = lineas[indice];
        if (linea.startsWith(u"PUBLISHED")) {
            lectura.uso = UsoNovela::paquete;
            continue;
        }
        if (linea.startsWith(u"PASSWORD")) {
            lectura.proteccion = Proteccion::bloqueada;
            continue;
        }
        // The chain stops at the first label that fits. Labels match only at the start of a line,
        // so "format version: " is not taken for "version: ".
        TomaEtiqueta(linea, TextoNovela::etiquetaIdentidad, cabecera.identidad) ||
            TomaEtiqueta(linea, TextoNovela::etiquetaTitulo, cabecera.titulo) ||
            TomaEtiqueta(linea, TextoNovela::etiquetaAutor, cabecera.autor) ||
            TomaEtiqueta(linea, TextoNovela::etiquetaVersion, cabecera.version) ||
            TomaEtiqueta(linea, TextoNovela::etiquetaCreacion, cabecera.creacion) ||
            TomaEtiqueta(linea, TextoNovela::etiquetaActualizacion, lectura.actualizacion);
    }
}

platform::Expected<Quelt::Tabla> LeeCuerpo(const QString& lineaCifrada, const QString& llave)
{
    if (lineaCifrada.isEmpty())
        return platform::unexpected(
            QStringLiteral("the cipher line is missing: the text ends with a line feed"));
    const std::optional<QString> descifrado = Quelt::Rijndael::DecryptData(lineaCifrada, llave);
    if (!descifrado)
        return platform::unexpected(QStringLiteral("the cipher line cannot be deciphered: it is damaged, cut "
                                                   "short or enciphered under another key"));
    Quelt::Serializacion::Lectura leida = Quelt::Serializacion::Lee(*descifrado);
    if (!leida.valor)
        return platform::unexpected(QStringLiteral("the deciphered body is unreadable: ") +
                                    Quelt::Serializacion::TextoFallo(leida.fallo));
    if (Quelt::Tabla* tabla = leida.valor->tabla())
        return std::move(*tabla);
    // Escribe also accepts a none, which is serialized and enciphered like a table, so it reaches
    // this point intact and gets a message of its own.
    if (leida.valor->esNulo())
        return platform::unexpected(
            QStringLiteral("the body holds no novel table: the novel was saved without "
                           "scenes"));
    return platform::unexpected(QStringLiteral("the body holds no novel table"));
}

} // namespace

QString TextoNovela::Llave(const QString& llave1, const QString& llaveUsuario, const QString& llave2)
{
    return llave1 + llaveUsuario + llave2;
}

platform::Expected<QString> TextoNovela::Escribe(const Quelt::Valor& tabla, const CabeceraNovela& cabecera,
                                                 const FirmaNovela& firma, UsoNovela uso,
                                                 Proteccion proteccion, const QString& llave)
{
    if (const platform::Expected<void> unaLinea = CabeceraDeUnaLinea(cabecera); !unaLinea)
        return platform::unexpected(unaLinea.error());
    const platform::Expected<QString> serializado = Quelt::Serializacion::Serializa(tabla);
    if (!serializado)
        return serializado;
    const platform::Expected<QString> lineaCifrada = Quelt::Rijndael::EncryptData(*serializado, llave);
    if (!lineaCifrada)
        return lineaCifrada;

    QString texto;
    texto.reserve(lineaCifrada->size() + 512);
    texto += banner;
    texto += finLinea;
    texto += QStringLiteral("(c) ") + Quelt::Textos::TextoRangoAnnos(firma.anno, firma.hoy) + u' ' +
             firma.desarrollador;
    // Both branches leave the third line empty, so the marks begin at index 3, the last one
    // LeeCabecera visits. A protected package has the published mark at 3, the password mark at 4
    // and the editor version at 5.
    texto += uso == UsoNovela::paquete ? QStringLiteral("\n\n") + marcaPublicada + finLinea
                                       : QStringLiteral("\n\n");
    if (proteccion == Proteccion::bloqueada)
        texto += marcaProtegida + finLinea;
    texto += QStringLiteral("editor version: ") + QString::number(firma.versionEditor);
    AgregaLinea(texto, QStringLiteral("format version: "), QString::number(TablaNovela::versionNovela));
    AgregaLinea(texto, etiquetaIdentidad, cabecera.identidad);
    AgregaLinea(texto, etiquetaTitulo, cabecera.titulo);
    AgregaLinea(texto, etiquetaAutor, cabecera.autor);
    AgregaLinea(texto, etiquetaVersion, cabecera.version);
    AgregaLinea(texto, etiquetaCreacion, cabecera.creacion);
    AgregaLinea(texto, etiquetaActualizacion, Quelt::Tiempo::TextoFecha(QStringLiteral("-"), firma.hoy));
    AgregaLinea(texto, QStringLiteral("scenes: "), QString::number(CuentaEscenas(tabla)));
    // Ends the scene count line and adds an empty one, which puts the count third from the end,
    // where LeeCabecera starts.
    texto += QStringLiteral("\n\n");
    texto += *lineaCifrada;
    return texto;
}

bool TextoNovela::PareceNovela(const QString& texto)
{
    // The line feed before the label keeps a title that merely contains "id: " from matching.
    return texto.startsWith(banner) || texto.contains(u'\n' + etiquetaIdentidad);
}

LecturaNovela TextoNovela::Lee(const QString& texto, const QString& llave)
{
    LecturaNovela lectura;
    if (texto.isEmpty()) {
        lectura.tabla = platform::unexpected(QStringLiteral("the text is empty"));
        return lectura;
    }
    // The lines are read in place: the cipher line is nearly all of a novel's text.
    const QList<QStringView> lineas = QStringView(texto).split(finLinea);
    LeeCabecera(lineas, lectura);
    const QStringView cifrada = lineas.last();
    // The wrapped string shares the characters of texto instead of copying them, so it must not be
    // used after texto is gone; here it lasts only for the call.
    lectura.tabla = LeeCuerpo(QString::fromRawData(cifrada.data(), cifrada.size()), llave);
    return lectura;
}

QString TextoNovela::Decodifica(const QByteArray& bytes)
{
    // Without a byte-order mark there is no encoding to report, hence the fallback; a text opening
    // with the bytes FE FF is read as big-endian UTF-16.
    const auto codificacion = QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8);
    // Stateless, so that a sequence cut short at the end reads as a replacement character too
    // instead of waiting for bytes that never come.
    QStringDecoder decodificador(codificacion, QStringConverter::Flag::Stateless);
    return decodificador.decode(bytes);
}

} // namespace Documento
