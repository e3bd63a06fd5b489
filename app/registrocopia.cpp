/*
 * Turns the record of a recovery copy into compact JSON and back, through three keys shared by
 * both directions.
 */
#include "app/registrocopia.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Records outlive the run that wrote them, so after a key is renamed, older records read back with
// that field empty.
const QString claveRuta = QStringLiteral("path");
const QString claveTitulo = QStringLiteral("title");
const QString claveHora = QStringLiteral("time");

} // namespace

QByteArray RegistroCopia::Escribe() const
{
    const QJsonObject objeto{
        {claveRuta, ruta}, {claveTitulo, titulo}, {claveHora, hora.toUTC().toString(Qt::ISODateWithMs)}};
    return QJsonDocument(objeto).toJson(QJsonDocument::Compact);
}

// Only bytes that hold no JSON object give none. A missing or mistyped field becomes an empty text
// or an invalid time, which callers must check.
std::optional<RegistroCopia> RegistroCopia::Lee(const QByteArray& bytes)
{
    const QJsonDocument documento = QJsonDocument::fromJson(bytes);
    if (!documento.isObject())
        return std::nullopt;
    const QJsonObject objeto = documento.object();
    RegistroCopia registro;
    registro.ruta = objeto.value(claveRuta).toString();
    registro.titulo = objeto.value(claveTitulo).toString();
    registro.hora = QDateTime::fromString(objeto.value(claveHora).toString(), Qt::ISODateWithMs);
    return registro;
}
