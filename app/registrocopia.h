#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// What is told of a recovery copy beside it, so that it can be offered without being read: the
// path of the novel it was made from (empty for a novel never saved), its title, and when it
// was written.
class RegistroCopia {
public:
    QString ruta;
    QString titulo;
    QDateTime hora;

    QByteArray Escribe() const;
    // None when the bytes are not such a record.
    static std::optional<RegistroCopia> Lee(const QByteArray& bytes);
};
