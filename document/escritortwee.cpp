#include "document/escritortwee.h"

#include "document/clavestwee.h"
#include "document/lectortwee.h"
#include "document/rutasnovela.h"
#include "quelt/textos.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace Documento {

namespace {

// A JSON string.
QString Cadena(const QString& texto)
{
    const QByteArray lista = QJsonDocument(QJsonArray{texto}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(lista.mid(1, lista.size() - 2));
}

// The fewest digits that read back to the same single.
QString Cifras(float numero)
{
    char texto[64];
    const auto resultado = std::to_chars(texto, texto + sizeof texto, numero);
    return QString::fromLatin1(texto, resultado.ptr - texto);
}

// A passage name reads back from a header and from a link's target: no line break, no bracket
// and none of the marks that part a link's text from its target.
QString Limpio(QString titulo)
{
    titulo.replace(u'[', u'(').replace(u']', u')').replace(u'|', u'/');
    titulo.replace(QStringLiteral("->"), QStringLiteral("-"))
        .replace(QStringLiteral("<-"), QStringLiteral("-"));
    return titulo.simplified();
}

// Each scene's passage name, in the model's order: its title, or "Title #ID" where titles repeat,
// where the title is empty or where a story format keeps that name for itself.
std::vector<QString> Nombres(const ModeloNovela& modelo)
{
    std::vector<QString> nombres;
    for (const DatosEscena& escena : modelo.Escenas())
        nombres.push_back(Limpio(escena.titulo));
    for (bool repetidos = true; repetidos;) {
        QHash<QString, int> cuentas;
        for (const QString& nombre : nombres)
            ++cuentas[nombre];
        repetidos = false;
        for (size_t indice = 0; indice < nombres.size(); ++indice) {
            QString& nombre = nombres[indice];
            if (cuentas[nombre] > 1 || nombre.isEmpty() || ClavesTwee::pasajesEspeciales.contains(nombre)) {
                nombre = (nombre + QStringLiteral(" #%1").arg(modelo.Escenas()[indice].identidad)).trimmed();
                repetidos = true;
            }
        }
    }
    return nombres;
}

// A name in a header: a backslash before each mark a header gives a meaning.
QString EnCabecera(const QString& nombre)
{
    QString escrito;
    for (const QChar letra : nombre) {
        if (letra == u'\\' || letra == u'[' || letra == u']' || letra == u'{' || letra == u'}')
            escrito += u'\\';
        escrito += letra;
    }
    return escrito;
}

// A dialogue as a passage's content: no line may start a header, and no link may start in it.
QString EnContenido(QString dialogo)
{
    dialogo.replace(QStringLiteral("[["), QStringLiteral("[ ["));
    QStringList lineas = dialogo.split(u'\n');
    for (QString& linea : lineas)
        if (linea.startsWith(QStringLiteral("::")) || linea.startsWith(QStringLiteral("\\::")))
            linea.prepend(u'\\');
    return lineas.join(u'\n');
}

// A link's text on one line, without the marks that would end the link early.
QString EnEnlace(QString texto)
{
    texto.replace(u'\n', u' ').replace(u'\r', u' ');
    return texto.replace(QStringLiteral("]]"), QStringLiteral("] ]"))
        .replace(QStringLiteral("]["), QStringLiteral("] ["));
}

QString Miembro(const QString& clave, const QString& valor, const QString& entre = QStringLiteral(":"))
{
    return Cadena(clave) + entre + valor;
}

// A number in JSON; not-a-number and the infinities, which JSON lacks, as texts.
QString Numero(float numero)
{
    return std::isfinite(numero) ? Cifras(numero) : Cadena(Cifras(numero));
}

// The links of the scene's exits that lead somewhere, in exit order, and those exits.
std::pair<QStringList, QStringList> Enlaces(const DatosEscena& escena, const QHash<qint32, QString>& nombres)
{
    std::pair<QStringList, QStringList> enlaces;
    for (size_t salida = 0; salida < escena.siguientes.size(); ++salida) {
        if (!escena.siguientes[salida])
            continue;
        const QString destino = nombres.value(*escena.siguientes[salida]);
        const QString texto = EnEnlace(escena.etiquetas[salida].value_or(destino));
        enlaces.first.append(texto == destino ? QStringLiteral("[[%1]]").arg(destino)
                                              : QStringLiteral("[[%1->%2]]").arg(texto, destino));
        enlaces.second.append(QString::number(salida));
    }
    return enlaces;
}

// Whether reading the links back gives every label of the scene.
bool DaEtiquetas(const DatosEscena& escena, const CuerpoTwee& leido, const QStringList& salidas)
{
    if (leido.enlaces.size() != size_t(salidas.size()))
        return false;
    DatosEscena::Etiquetas etiquetas;
    for (qsizetype indice = 0; indice < salidas.size(); ++indice)
        etiquetas[size_t(salidas[indice].toInt())] = leido.enlaces[size_t(indice)].texto;
    return etiquetas == escena.etiquetas;
}

QString Etiquetas(const DatosEscena::Etiquetas& etiquetas)
{
    QStringList textos;
    for (const std::optional<QString>& etiqueta : etiquetas)
        textos.append(etiqueta ? Cadena(*etiqueta) : QStringLiteral("null"));
    return u'[' + textos.join(u',') + u']';
}

// The metadata of a scene's passage: its place, its identity, then each value that a passage
// without metadata would not give back.
QStringList Metadatos(const DatosEscena& escena, const QString& nombre, const CuerpoTwee& leido,
                      const QStringList& salidas, const QString& rutaTwee)
{
    QStringList miembros = {Miembro(ClavesTwee::posicion, Cadena(Cifras(float(escena.posicion.x())) + u',' +
                                                                 Cifras(float(escena.posicion.y())))),
                            Miembro(ClavesTwee::identidad, QString::number(escena.identidad))};
    const auto texto = [&miembros](const QString& clave, const std::optional<QString>& valor) {
        if (valor)
            miembros.append(Miembro(clave, Cadena(*valor)));
    };
    texto(ClavesTwee::titulo, escena.titulo != nombre ? std::optional(escena.titulo) : std::nullopt);
    texto(ClavesTwee::narrador, escena.nombre.isEmpty() ? std::nullopt : std::optional(escena.nombre));
    texto(ClavesTwee::variable, escena.variablePregunta);
    texto(ClavesTwee::imagen, RutasNovela::Enruta(rutaTwee, escena.rutaImagen, nullptr));
    texto(ClavesTwee::sonido, RutasNovela::Enruta(rutaTwee, escena.rutaSonido, nullptr));
    if (escena.retrasoSonido != 0 || std::isnan(escena.retrasoSonido))
        miembros.append(Miembro(ClavesTwee::retraso, Numero(escena.retrasoSonido)));
    if (!escena.ciclandoSonido)
        miembros.append(Miembro(ClavesTwee::ciclo, QStringLiteral("false")));
    if (escena.aleatorizandoSeleccion)
        miembros.append(Miembro(ClavesTwee::aleatorio, QStringLiteral("true")));
    texto(ClavesTwee::dialogo,
          leido.dialogo != escena.dialogo ? std::optional(escena.dialogo) : std::nullopt);
    if (!DaEtiquetas(escena, leido, salidas))
        miembros.append(Miembro(ClavesTwee::etiquetas, Etiquetas(escena.etiquetas)));
    if (!salidas.isEmpty())
        miembros.append(Miembro(ClavesTwee::salidas, u'[' + salidas.join(u',') + u']'));
    return miembros;
}

QString PasajeDe(const DatosEscena& escena, const QString& nombre, const QHash<qint32, QString>& nombres,
                 const QString& rutaTwee)
{
    const auto [enlaces, salidas] = Enlaces(escena, nombres);
    QString contenido = EnContenido(escena.dialogo);
    if (!enlaces.isEmpty())
        contenido += (contenido.isEmpty() ? QString() : QStringLiteral("\n\n")) + enlaces.join(u'\n');
    const CuerpoTwee leido = LectorTwee::LeeCuerpo(contenido);
    return QStringLiteral(":: %1 [%2] {%3}\n")
               .arg(EnCabecera(nombre), ClavesTwee::Actividad(escena.actividad),
                    Metadatos(escena, nombre, leido, salidas, rutaTwee).join(u',')) +
           contenido;
}

// An IFID made from the novel's identity: a version 4 UUID in capitals.
QString Ifid(const std::optional<QString>& identidad)
{
    QString cifras = Quelt::Textos::MD5(identidad.value_or(QString())).toUpper();
    cifras[12] = u'4';
    cifras[16] = QStringLiteral("89AB")[cifras.mid(16, 1).toInt(nullptr, 16) % 4];
    return QStringLiteral("%1-%2-%3-%4-%5")
        .arg(cifras.mid(0, 8), cifras.mid(8, 4), cifras.mid(12, 4), cifras.mid(16, 4), cifras.mid(20));
}

QString DatosHistoria(const ModeloNovela& modelo, const QHash<qint32, QString>& nombres,
                      const std::optional<QString>& actualizacion)
{
    const CabeceraNovela& cabecera = modelo.Cabecera();
    const QString entre = QStringLiteral(": ");
    QStringList miembros = {Miembro(ClavesTwee::ifid, Cadena(Ifid(cabecera.identidad)), entre)};
    const auto texto = [&miembros, &entre](const QString& clave, const std::optional<QString>& valor) {
        if (valor)
            miembros.append(Miembro(clave, Cadena(*valor), entre));
    };
    texto(ClavesTwee::inicio,
          modelo.Inicio() ? std::optional(nombres.value(*modelo.Inicio())) : std::nullopt);
    texto(ClavesTwee::novela, cabecera.identidad);
    texto(ClavesTwee::autor, cabecera.autor);
    texto(ClavesTwee::version, cabecera.version);
    texto(ClavesTwee::creacion, cabecera.creacion);
    texto(ClavesTwee::actualizacion, actualizacion);
    return QStringLiteral("{\n  ") + miembros.join(QStringLiteral(",\n  ")) + QStringLiteral("\n}");
}

} // namespace

QString EscritorTwee::Escribe(const ModeloNovela& modelo, const QString& rutaTwee,
                              const std::optional<QString>& actualizacion)
{
    const std::vector<QString> nombres = Nombres(modelo);
    QHash<qint32, QString> nombrePorEscena;
    for (size_t indice = 0; indice < nombres.size(); ++indice)
        nombrePorEscena.insert(modelo.Escenas()[indice].identidad, nombres[indice]);
    QStringList pasajes;
    if (const std::optional<QString>& titulo = modelo.Cabecera().titulo)
        pasajes.append(QStringLiteral(":: ") + ClavesTwee::pasajeTitulo + u'\n' + EnContenido(*titulo));
    pasajes.append(QStringLiteral(":: ") + ClavesTwee::pasajeDatos + u'\n' +
                   DatosHistoria(modelo, nombrePorEscena, actualizacion));
    for (size_t indice = 0; indice < nombres.size(); ++indice)
        pasajes.append(PasajeDe(modelo.Escenas()[indice], nombres[indice], nombrePorEscena, rutaTwee));
    return pasajes.join(QStringLiteral("\n\n")) + u'\n';
}

} // namespace Documento
