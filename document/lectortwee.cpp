/*
 * Turns the text of a Twee story into a novel model, together with notices of what could not be
 * carried over. The text is cut into passages, story passages are separated from title, data and
 * skipped ones, and each scene gets its identity before any link is resolved, so a link may point
 * to a passage further down. Scenes enter the model first without exits and are set again once
 * their links are known. Metadata values go through one reader, which leaves a notice and falls
 * back to a default where a value does not fit. The one error Lee returns itself is for a text
 * with no story passage; other trouble is added to the shared notice list and reading goes on.
 */
#include "document/lectortwee.h"

#include "document/clavestwee.h"
#include "document/rutasnovela.h"
#include "document/tablaescena.h"
#include "quelt/textos.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <charconv>
#include <limits>

namespace Documento {

namespace {

// One passage as the file writes it: its header's name, tags and metadata, and its content.
struct Pasaje {
    QString nombre;
    QStringList etiquetas;
    // Stays empty when the header has no metadata or it is no JSON object, so lookups come back
    // undefined and the defaults apply.
    QJsonObject metadatos;
    // The metadata's text when it is no JSON object.
    std::optional<QString> metadatosAjenos;
    // Each line is stored with a newline after it, the last one too; LeeCuerpo strips the surplus
    // at the end.
    QString contenido;
};

// The scene is none where the notice concerns a skipped passage, the story data, or a passage
// whose identity is not settled yet. The exit is given just for a link whose target is missing.
void Avisa(std::vector<AvisoTwee>& avisos, TipoAvisoTwee tipo, std::optional<qint32> escena,
           const QString& pasaje, const QString& detalle = {}, std::optional<qint32> salida = {})
{
    avisos.push_back({tipo, escena, pasaje, detalle, salida});
}

// Reads a header name or tag list up to one of the ends, a backslash taking the next
// character as it is.
QString HastaFin(QStringView linea, qsizetype& indice, QStringView fines)
{
    // On return the index rests on the end character found, not after it, or on the line's size
    // when there was none. The caller steps over the end character itself.
    QString leido;
    while (indice < linea.size() && !fines.contains(linea[indice])) {
        // A backslash that is the last character has nothing to escape and is kept as text.
        if (linea[indice] == u'\\' && indice + 1 < linea.size())
            ++indice;
        leido += linea[indice++];
    }
    return leido;
}

void SaltaEspacios(QStringView linea, qsizetype& indice)
{
    while (indice < linea.size() && linea[indice].isSpace())
        ++indice;
}

// ":: Name [tags] {metadata}", the tags and the metadata each optional.
Pasaje LeeCabecera(QStringView linea)
{
    Pasaje pasaje;
    // Skips the two colons, which Pasajes has already checked. In ":: Hall [dark] {...}" the name
    // read is " Hall ", trimmed to "Hall", and the index stops on the bracket.
    qsizetype indice = 2;
    pasaje.nombre = HastaFin(linea, indice, u"[{").trimmed();
    SaltaEspacios(linea, indice);
    if (indice < linea.size() && linea[indice] == u'[') {
        ++indice;
        // Escapes are resolved before the split, so a backslash before a space does not keep two
        // words in one tag.
        pasaje.etiquetas = HastaFin(linea, indice, u"]")
                               .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // Steps over the closing bracket. When the bracket was never closed the index ends one
        // past the line's size, which the later comparisons with "<" tolerate.
        ++indice;
        SaltaEspacios(linea, indice);
    }
    if (indice < linea.size()) {
        // Whatever is left counts as metadata, even when it does not begin with a brace. Text that
        // does not parse to an object is kept apart, so that Escena can quote it in a notice.
        const QString texto = linea.mid(indice).trimmed().toString();
        const QJsonDocument documento = QJsonDocument::fromJson(texto.toUtf8());
        if (documento.isObject())
            pasaje.metadatos = documento.object();
        else
            pasaje.metadatosAjenos = texto;
    }
    return pasaje;
}

// Takes the text by value because it normalises it in place; the line views point into this copy,
// and what a passage keeps is copied out of them. Lee's own text stays untouched, which matters
// when the novel's identity is derived from it.
std::vector<Pasaje> Pasajes(QString texto)
{
    // A byte order mark would otherwise sit before the colons of a header on the first line and
    // hide it.
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    // Pairs go first: replacing single carriage returns before them would turn each "\r\n" into
    // two line breaks.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    std::vector<Pasaje> pasajes;
    // Lines before the first header belong to no passage.
    for (const QStringView linea : QStringView(texto).split(u'\n')) {
        if (linea.startsWith(u"::"))
            pasajes.push_back(LeeCabecera(linea));
        else if (!pasajes.empty())
            pasajes.back().contenido.append(linea).append(u'\n');
    }
    return pasajes;
}

// Why a passage is no scene; none for a story passage.
std::optional<QString> Omision(const Pasaje& pasaje, const QSet<QString>& vistos)
{
    // The tests run in this order, so a nameless passage gets that reason whatever its tags are.
    if (pasaje.nombre.isEmpty())
        return QStringLiteral("a passage without a name");
    if (ClavesTwee::pasajesEspeciales.contains(pasaje.nombre))
        return QStringLiteral("a special passage");
    for (const QString& etiqueta : pasaje.etiquetas)
        if (ClavesTwee::etiquetasCodigo.contains(etiqueta))
            return QStringLiteral("tagged ") + etiqueta;
    // The names seen are those of accepted passages, so a skipped passage does not block a later
    // one of the same name. Among story passages the first wins, which keeps names unique for the
    // link lookup.
    if (vistos.contains(pasaje.nombre))
        return QStringLiteral("a second passage of that name");
    return std::nullopt;
}

// A header text of the novel is one line.
QString EnUnaLinea(QString texto)
{
    return texto.replace(u'\n', u' ').trimmed();
}

std::optional<float> LeeFloat(QStringView texto)
{
    // Characters outside Latin-1 become replacement characters here and make the parse fail, as
    // they should. std::from_chars ignores the locale, so the decimal sign is a point everywhere.
    const QByteArray bytes = texto.trimmed().toLatin1();
    float numero = 0;
    const auto [fin, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), numero);
    // The whole text must be the number: "1.5" is read, while "1.5px", an empty text and a number
    // out of float's range give none.
    if (error != std::errc() || fin != bytes.constData() + bytes.size())
        return std::nullopt;
    return numero;
}

// Reads the metadata of one passage, telling each value of another kind than the one written.
struct LectorValores {
    // This and the other references are borrowed, so the metadata, the notice list and the passage
    // name must outlive the reader. Passing a temporary for one of them would leave it dangling.
    const QJsonObject& objeto;
    std::vector<AvisoTwee>& avisos;
    std::optional<qint32> escena;
    const QString& pasaje;

    void Ajeno(const QString& clave) const
    {
        Avisa(avisos, TipoAvisoTwee::metadatoAjeno, escena, pasaje, clave);
    }

    std::optional<QString> Texto(const QString& clave) const
    {
        const QJsonValue valor = objeto.value(clave);
        if (valor.isString())
            return valor.toString();
        // An absent key or a JSON null means no value and goes unmentioned. The boolean and number
        // readers are stricter and report a null.
        if (!valor.isUndefined() && !valor.isNull())
            Ajeno(clave);
        return std::nullopt;
    }

    // A header text of the novel, which is one line.
    std::optional<QString> Linea(const QString& clave) const
    {
        std::optional<QString> texto = Texto(clave);
        if (texto)
            texto = EnUnaLinea(*texto);
        return texto;
    }

    std::optional<bool> Booleano(const QString& clave) const
    {
        const QJsonValue valor = objeto.value(clave);
        if (valor.isBool())
            return valor.toBool();
        if (!valor.isUndefined())
            Ajeno(clave);
        return std::nullopt;
    }

    // A number, or the text of one where JSON has none (not-a-number and the infinities).
    std::optional<float> Numero(const QString& clave) const
    {
        const QJsonValue valor = objeto.value(clave);
        if (valor.isDouble())
            return float(valor.toDouble());
        // A text is tried only when the value is no JSON number, and one that does not parse falls
        // through to the notice below.
        if (const std::optional<float> leido = valor.isString() ? LeeFloat(valor.toString()) : std::nullopt)
            return leido;
        if (!valor.isUndefined())
            Ajeno(clave);
        return std::nullopt;
    }

    // "x,y" in pixels.
    std::optional<QPointF> Posicion() const
    {
        // Texto has already reported a value that is no text, so returning here avoids a second
        // notice for the same key.
        const std::optional<QString> texto = Texto(ClavesTwee::posicion);
        if (!texto)
            return std::nullopt;
        // Exactly two parts are wanted: "120,-40.5" gives the point (120, -40.5), while "120" and
        // "1,2,3" are reported.
        const QStringList partes = texto->split(u',');
        const std::optional<float> x = partes.size() == 2 ? LeeFloat(partes[0]) : std::nullopt;
        const std::optional<float> y = partes.size() == 2 ? LeeFloat(partes[1]) : std::nullopt;
        if (x && y)
            return QPointF(*x, *y);
        Ajeno(ClavesTwee::posicion);
        return std::nullopt;
    }

    // The exit of each of cuantos links: distinct exits in order.
    std::optional<std::vector<qsizetype>> Salidas(qsizetype cuantos) const
    {
        const QJsonValue valor = objeto.value(ClavesTwee::salidas);
        if (valor.isUndefined())
            return std::nullopt;
        // A value that is no array converts to an empty list; the isArray test below still catches
        // it.
        const QJsonArray lista = valor.toArray();
        std::vector<qsizetype> salidas;
        for (const QJsonValue& salida : lista) {
            // An entry that is no number becomes -1 and fails the range test. A fraction fails the
            // round trip: 1.5 becomes 1, which differs from 1.5.
            const double numero = salida.toDouble(-1);
            const auto indice = qsizetype(numero);
            if (numero != double(indice) || indice < 0 || indice >= TablaEscena::salidas ||
                std::find(salidas.begin(), salidas.end(), indice) != salidas.end())
                break;
            salidas.push_back(indice);
        }
        // The list holds as a whole or not at all. For three links, [0,2,2] stops at the repeated
        // 2 with two exits gathered out of three entries, so it is reported and the caller falls
        // back to the links' own order.
        if (!valor.isArray() || qsizetype(salidas.size()) != lista.size() || lista.size() != cuantos) {
            Ajeno(ClavesTwee::salidas);
            return std::nullopt;
        }
        return salidas;
    }

    std::optional<DatosEscena::Etiquetas> Etiquetas() const
    {
        const QJsonValue valor = objeto.value(ClavesTwee::etiquetas);
        if (valor.isUndefined())
            return std::nullopt;
        const QJsonArray lista = valor.toArray();
        DatosEscena::Etiquetas etiquetas;
        // There must be one entry for each exit, used or not, which also keeps the index below
        // within the label array.
        bool buenas = valor.isArray() && lista.size() == TablaEscena::salidas;
        for (qsizetype indice = 0; buenas && indice < lista.size(); ++indice) {
            // A null entry is allowed and leaves that exit's label at its default.
            buenas = lista[indice].isString() || lista[indice].isNull();
            if (lista[indice].isString())
                etiquetas[size_t(indice)] = lista[indice].toString();
        }
        if (!buenas) {
            Ajeno(ClavesTwee::etiquetas);
            return std::nullopt;
        }
        return etiquetas;
    }

    std::optional<qint32> Identidad() const
    {
        const QJsonValue valor = objeto.value(ClavesTwee::identidad);
        const double numero = valor.toDouble(-1);
        // The range is tested before the conversion, since converting a double outside qint32's
        // range is undefined. The last comparison refuses fractions.
        if (valor.isDouble() && numero >= 0 && numero <= std::numeric_limits<qint32>::max() &&
            numero == double(qint32(numero)))
            return qint32(numero);
        if (!valor.isUndefined())
            Ajeno(ClavesTwee::identidad);
        return std::nullopt;
    }
};

// The identity each story passage's scene takes: its metadata's when another passage does not
// hold it yet, else the lowest free one.
std::vector<qint32> Identidades(const std::vector<const Pasaje*>& historia, std::vector<AvisoTwee>& avisos)
{
    // The result runs parallel to the story passages. Two passes are needed: handing out free
    // numbers in the first could take one that a later passage's metadata claims. With stored
    // identities none, 0, 0, 5 the first pass keeps none, 0, none, 5, and the second gives 1, 0,
    // 2, 5.
    std::vector<std::optional<qint32>> guardadas;
    QSet<qint32> tomadas;
    for (const Pasaje* pasaje : historia) {
        // No scene is named in these notices, because the identity is just what is being decided.
        const LectorValores valores{pasaje->metadatos, avisos, std::nullopt, pasaje->nombre};
        std::optional<qint32> identidad = valores.Identidad();
        // The earlier passage keeps a repeated identity; the later one is treated as having none,
        // without a notice.
        if (identidad && tomadas.contains(*identidad))
            identidad.reset();
        if (identidad)
            tomadas.insert(*identidad);
        guardadas.push_back(identidad);
    }
    std::vector<qint32> identidades;
    qint32 libre = 0;
    for (const std::optional<qint32>& guardada : guardadas) {
        // The candidate only moves forward, as the numbers below it are already taken.
        while (!guardada && tomadas.contains(libre))
            ++libre;
        identidades.push_back(guardada.value_or(libre));
        if (!guardada)
            tomadas.insert(libre);
    }
    return identidades;
}

// The first tag that names an activity decides. Without one, a passage with links becomes a choice
// and one without becomes narration. The position in the key list is cast to the enum, so that
// list must keep the enum's order.
TipoActividad Actividad(const Pasaje& pasaje, bool conEnlaces)
{
    for (const QString& etiqueta : pasaje.etiquetas)
        for (size_t indice = 0; indice < ClavesTwee::actividades.size(); ++indice)
            if (etiqueta == ClavesTwee::actividades[indice])
                return TipoActividad(indice);
    return conEnlaces ? TipoActividad::eleccion : TipoActividad::narracion;
}

// The scene's values apart from its exits' targets, which need every scene in the model.
DatosEscena Escena(const Pasaje& pasaje, qint32 identidad, const CuerpoTwee& cuerpo, const QString& rutaTwee,
                   std::vector<AvisoTwee>& avisos)
{
    const LectorValores valores{pasaje.metadatos, avisos, identidad, pasaje.nombre};
    DatosEscena datos;
    datos.identidad = identidad;
    datos.posicion = valores.Posicion().value_or(QPointF());
    datos.actividad = Actividad(pasaje, !cuerpo.enlaces.empty());
    // Metadata wins over what the passage itself says, here and for the dialogue; the passage's
    // name and body are the fallback.
    datos.titulo = valores.Texto(ClavesTwee::titulo).value_or(pasaje.nombre);
    datos.nombre = valores.Texto(ClavesTwee::narrador).value_or(QString());
    datos.dialogo = valores.Texto(ClavesTwee::dialogo).value_or(cuerpo.dialogo);
    datos.aleatorizandoSeleccion = valores.Booleano(ClavesTwee::aleatorio).value_or(false);
    // Left optional, so that a scene without a question variable stays distinct from one whose
    // variable is an empty text.
    datos.variablePregunta = valores.Texto(ClavesTwee::variable);
    datos.rutaImagen = RutasNovela::Resuelve(rutaTwee, valores.Texto(ClavesTwee::imagen));
    datos.rutaSonido = RutasNovela::Resuelve(rutaTwee, valores.Texto(ClavesTwee::sonido));
    datos.retrasoSonido = valores.Numero(ClavesTwee::retraso).value_or(0);
    datos.ciclandoSonido = valores.Booleano(ClavesTwee::ciclo).value_or(true);
    if (pasaje.metadatosAjenos)
        Avisa(avisos, TipoAvisoTwee::metadatoAjeno, identidad, pasaje.nombre, *pasaje.metadatosAjenos);
    if (cuerpo.marcado)
        Avisa(avisos, TipoAvisoTwee::marcado, identidad, pasaje.nombre, *cuerpo.marcado);
    return datos;
}

// The links on their exits, in order: the first five, each on the exit its metadata gives.
void Enlaza(DatosEscena& datos, const Pasaje& pasaje, std::vector<EnlaceTwee> enlaces,
            const QHash<QString, qint32>& escenas, std::vector<AvisoTwee>& avisos)
{
    // The links arrive by value because the surplus is cut from this copy. With five exits, seven
    // links give the detail "7 links, the last 2 cut".
    const LectorValores valores{pasaje.metadatos, avisos, datos.identidad, pasaje.nombre};
    if (qsizetype(enlaces.size()) > TablaEscena::salidas) {
        Avisa(avisos, TipoAvisoTwee::demasiadosEnlaces, datos.identidad, pasaje.nombre,
              QStringLiteral("%1 links, the last %2 cut")
                  .arg(enlaces.size())
                  .arg(qsizetype(enlaces.size()) - TablaEscena::salidas));
        enlaces.resize(TablaEscena::salidas);
    }
    // Asked after the cut, so the metadata's list has to match the number of links that remain.
    std::vector<qsizetype> salidas =
        valores.Salidas(qsizetype(enlaces.size())).value_or(std::vector<qsizetype>());
    // A valid list already has an exit for each link and this adds nothing. Without one it starts
    // empty and the links take exits 0, 1, 2 and so on.
    for (qsizetype indice = qsizetype(salidas.size()); indice < qsizetype(enlaces.size()); ++indice)
        salidas.push_back(indice);
    for (size_t indice = 0; indice < enlaces.size(); ++indice) {
        const auto salida = size_t(salidas[indice]);
        // The label is set even when the target is missing. That exit then has a text but no next
        // scene, and the notice carries its number.
        datos.etiquetas[salida] = enlaces[indice].texto;
        if (const auto destino = escenas.constFind(enlaces[indice].destino); destino != escenas.constEnd())
            datos.siguientes[salida] = *destino;
        else
            Avisa(avisos, TipoAvisoTwee::pasajeFaltante, datos.identidad, pasaje.nombre,
                  enlaces[indice].destino, qint32(salida));
    }
    // Comes after the links because a valid list replaces the labels of the whole scene, including
    // those just taken from the link texts.
    if (const std::optional<DatosEscena::Etiquetas> etiquetas = valores.Etiquetas())
        datos.etiquetas = *etiquetas;
}

// What a link's brackets hold: "Text->Target", "Target<-Text", "Text|Target" or "Target".
EnlaceTwee LeeEnlace(const QString& dentro)
{
    // The forms are tried in this order, so an arrow outranks a bar. The right arrow splits at its
    // last occurrence: "A->B->C" has the text "A->B" and the target "C". The left arrow splits at
    // its first: "A<-B<-C" has the target "A" and the text "B<-C".
    if (const qsizetype flecha = dentro.lastIndexOf(QStringLiteral("->")); flecha >= 0)
        return {dentro.left(flecha).trimmed(), dentro.mid(flecha + 2).trimmed()};
    if (const qsizetype flecha = dentro.indexOf(QStringLiteral("<-")); flecha >= 0)
        return {dentro.mid(flecha + 2).trimmed(), dentro.left(flecha).trimmed()};
    if (const qsizetype barra = dentro.lastIndexOf(u'|'); barra >= 0)
        return {dentro.left(barra).trimmed(), dentro.mid(barra + 1).trimmed()};
    // With no separator the same words are both label and target.
    return {dentro.trimmed(), dentro.trimmed()};
}

// Gives the first piece of story format markup found, cut to 60 characters, as the detail of a
// notice. The text itself is not changed, so the markup stays in the dialogue.
std::optional<QString> Marcado(const QString& texto)
{
    // Macros in double angle brackets, named macros with a colon, and story variables.
    static const QRegularExpression marca(QStringLiteral(R"(<<.*?>>|\([A-Za-z][\w-]*:|\$[A-Za-z_]\w*)"));
    const QRegularExpressionMatch hallada = marca.match(texto);
    if (!hallada.hasMatch())
        return std::nullopt;
    return hallada.captured().left(60);
}

QString SinEspaciosFinales(QString texto)
{
    qsizetype largo = texto.size();
    while (largo > 0 && texto[largo - 1].isSpace())
        --largo;
    texto.truncate(largo);
    return texto;
}

} // namespace

// Splits a passage body into its dialogue and its links, working line by line, so a link broken
// across two lines is not recognised and stays as text. Lee uses it for scenes and also for the
// title passage.
CuerpoTwee LectorTwee::LeeCuerpo(const QString& contenido)
{
    static const QRegularExpression enlace(QStringLiteral(R"(\[\[(.*?)\]\])"));
    CuerpoTwee cuerpo;
    QStringList lineas;
    for (QString linea : SinEspaciosFinales(contenido).split(u'\n')) {
        // A body line that begins with two colons is written with a backslash before them, or it
        // would pass for a header. The backslash is dropped here.
        if (linea.startsWith(QStringLiteral("\\::")))
            linea.remove(0, 1);
        // A line without brackets is kept as it is, blank ones included. It also runs through the
        // code below, where it finds no link and is not added again.
        if (!linea.contains(QStringLiteral("[[")))
            lineas.append(linea);
        QString resto;
        qsizetype desde = 0;
        for (const QRegularExpressionMatch& hallado : enlace.globalMatch(linea)) {
            // Gathers the text between links: "Look [[left->Hall]] now" leaves "Look  now" with
            // both spaces, plus a link to "Hall".
            resto += linea.mid(desde, hallado.capturedStart() - desde);
            desde = hallado.capturedEnd();
            QString dentro = hallado.captured(1);
            // A setter after the link, "[[Text|Target][...]]", is a story format's own.
            if (const qsizetype setter = dentro.indexOf(QStringLiteral("][")); setter >= 0) {
                // From "[[Go|Hall][$x to 1]]" the notice text is "[$x to 1" and the link is read
                // from "Go|Hall". The first setter of the passage is the one kept.
                cuerpo.marcado = cuerpo.marcado.value_or(dentro.mid(setter + 1));
                dentro.truncate(setter);
            }
            cuerpo.enlaces.push_back(LeeEnlace(dentro));
        }
        resto += linea.mid(desde);
        // A line that held only links is no part of the dialogue.
        if (linea.contains(QStringLiteral("[[")) && !resto.trimmed().isEmpty())
            lineas.append(SinEspaciosFinales(resto));
    }
    cuerpo.dialogo = SinEspaciosFinales(lineas.join(u'\n'));
    // A setter found among the links takes precedence, since one notice for each passage is
    // enough.
    if (!cuerpo.marcado)
        cuerpo.marcado = Marcado(cuerpo.dialogo);
    return cuerpo;
}

platform::Expected<LecturaTwee> LectorTwee::Lee(const QString& texto, const QString& rutaTwee)
{
    LecturaTwee lectura;
    std::vector<AvisoTwee>& avisos = lectura.avisos;
    // Must stay alive and unchanged while the story list below is in use, as that list holds
    // pointers into it.
    const std::vector<Pasaje> pasajes = Pasajes(texto);
    std::optional<QString> titulo;
    std::optional<QJsonObject> datosHistoria;
    std::vector<const Pasaje*> historia;
    QSet<QString> vistos;
    for (const Pasaje& pasaje : pasajes) {
        // The title and data passages are picked out before the skipping test. If either appears
        // more than once, the last one counts.
        if (pasaje.nombre == ClavesTwee::pasajeTitulo) {
            titulo = EnUnaLinea(LeeCuerpo(pasaje.contenido).dialogo);
        } else if (pasaje.nombre == ClavesTwee::pasajeDatos) {
            const QJsonDocument documento = QJsonDocument::fromJson(pasaje.contenido.toUtf8());
            // Content that is no JSON object yields an empty one, so the header is still built
            // from defaults after the notice.
            datosHistoria = documento.object();
            if (!documento.isObject())
                Avisa(avisos, TipoAvisoTwee::metadatoAjeno, std::nullopt, pasaje.nombre,
                      QStringLiteral("no JSON object"));
        } else if (const std::optional<QString> omision = Omision(pasaje, vistos)) {
            Avisa(avisos, TipoAvisoTwee::pasajeOmitido, std::nullopt, pasaje.nombre, *omision);
        } else {
            historia.push_back(&pasaje);
            vistos.insert(pasaje.nombre);
        }
    }
    if (historia.empty())
        return platform::unexpected(QStringLiteral("holds no story passage, so no scene"));

    const std::vector<qint32> identidades = Identidades(historia, avisos);
    // Filled for all story passages before any is linked, so links forward, backward and to the
    // passage itself resolve alike.
    QHash<QString, qint32> escenas;
    for (size_t indice = 0; indice < historia.size(); ++indice)
        escenas.insert(historia[indice]->nombre, identidades[indice]);
    lectura.modelo = std::make_unique<ModeloNovela>();
    ModeloNovela& modelo = *lectura.modelo;
    std::vector<DatosEscena> enlazadas;
    for (size_t indice = 0; indice < historia.size(); ++indice) {
        const Pasaje& pasaje = *historia[indice];
        const CuerpoTwee cuerpo = LeeCuerpo(pasaje.contenido);
        DatosEscena datos = Escena(pasaje, identidades[indice], cuerpo, rutaTwee, avisos);
        // Added while its exits are still empty, because their targets may not be in the model
        // yet. Enlaza then completes the local copy, which is set in the loop after this one.
        modelo.AgregaEscena(datos);
        Enlaza(datos, pasaje, cuerpo.enlaces, escenas, avisos);
        enlazadas.push_back(datos);
    }
    for (const DatosEscena& datos : enlazadas)
        modelo.PoneEscena(datos);

    // Named variables rather than temporaries, since the reader below keeps references to them.
    const QJsonObject datos = datosHistoria.value_or(QJsonObject());
    const QString& nombreDatos = ClavesTwee::pasajeDatos;
    const LectorValores valores{datos, avisos, std::nullopt, nombreDatos};
    // Without a start entry, or with one that names no scene, the model's own start is left alone.
    if (const std::optional<QString> inicio = valores.Texto(ClavesTwee::inicio)) {
        if (const auto escena = escenas.constFind(*inicio); escena != escenas.constEnd())
            modelo.PoneInicio(*escena);
        else
            Avisa(avisos, TipoAvisoTwee::pasajeFaltante, std::nullopt, nombreDatos,
                  QStringLiteral("start \"") + *inicio + u'"');
    }
    CabeceraNovela cabecera;
    cabecera.titulo = titulo;
    cabecera.identidad = valores.Linea(ClavesTwee::novela);
    // The novel's own identity comes first. Otherwise it is derived from the IFID, trimmed and in
    // capitals so that its spelling does not matter. With neither, the whole text is used, and any
    // edit to the text then gives another identity.
    if (!cabecera.identidad) {
        const std::optional<QString> ifid = valores.Texto(ClavesTwee::ifid);
        if (!ifid)
            Avisa(avisos, TipoAvisoTwee::sinIfid, std::nullopt, nombreDatos);
        cabecera.identidad = Quelt::Textos::MD5(ifid ? ifid->trimmed().toUpper() : texto);
    }
    cabecera.autor = valores.Linea(ClavesTwee::autor);
    cabecera.version = valores.Linea(ClavesTwee::version).value_or(QStringLiteral("1"));
    cabecera.creacion = valores.Linea(ClavesTwee::creacion);
    modelo.CambiaCabecera(cabecera);
    // The first valid day wins: the update day, else the creation day. An absent or impossible day
    // parses as invalid, and if both are, the result's day stays unset. The header keeps the
    // creation text as written.
    for (const std::optional<QString>& dia : {valores.Texto(ClavesTwee::actualizacion), cabecera.creacion}) {
        const QDate fecha = QDate::fromString(dia.value_or(QString()), QStringLiteral("yyyy-MM-dd"));
        if (!lectura.actualizacion && fecha.isValid())
            lectura.actualizacion = fecha;
    }
    return lectura;
}

// Gives a fixed name for each kind of notice. The switch has no default, so a compiler can warn
// when a new kind lacks its case; the empty text is for a value outside the enum's names.
QString LectorTwee::Clase(TipoAvisoTwee tipo)
{
    switch (tipo) {
    case TipoAvisoTwee::pasajeOmitido:
        return QStringLiteral("skipped-passage");
    case TipoAvisoTwee::demasiadosEnlaces:
        return QStringLiteral("too-many-links");
    case TipoAvisoTwee::pasajeFaltante:
        return QStringLiteral("missing-passage");
    case TipoAvisoTwee::marcado:
        return QStringLiteral("format-markup");
    case TipoAvisoTwee::metadatoAjeno:
        return QStringLiteral("bad-metadata");
    case TipoAvisoTwee::sinIfid:
        return QStringLiteral("no-ifid");
    }
    return {};
}

} // namespace Documento
