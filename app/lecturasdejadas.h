#pragma once

#include "document/valor.h"

#include <QDateTime>
#include <QString>

#include <optional>

class Novela;
namespace Documento {
class ModeloNovela;
} // namespace Documento

// Where each reader left each novel, and the position they keep at hand with one key, in the
// settings table apart from the numbered slots: under its own key, novel identity -> user name ->
// the two records. Neither needs a slot key. A record holds the reading position as a slot does,
// with the scene's title and the date; the one kept on leaving also names the file to open again
// and the novel's title. Values of another kind where a table belongs hold nothing.
class LecturasDejadas {
public:
    static inline const QString clave = QStringLiteral("d");
    // The keys that a record adds to the reading position; a numbered slot carries the title and
    // the date too.
    static inline const QString claveTituloEscena = QStringLiteral("t");
    static inline const QString claveFecha = QStringLiteral("f");
    static inline const QString claveRuta = QStringLiteral("r");
    static inline const QString claveTituloNovela = QStringLiteral("n");

    // Which of the two records of a reader: the one kept on leaving, or the quick one.
    enum class Tipo { alSalir, rapida };

    // What putting a record back into the player came to.
    enum class Restauracion { hecha, ilegible, escenaAusente };

    // A record left on leaving, with what the start screen shows of it.
    struct Dejada {
        QString identidad;
        QString ruta;
        QString titulo;
        Quelt::Tabla registro;
    };

    // The reading position of the player, with the title of its scene and the time now.
    static Quelt::Tabla Registro(const Novela& novela, const Documento::ModeloNovela& modelo);
    // The scene title and the time a record names, where it names them.
    static std::optional<QString> TituloEscena(const Quelt::Tabla& registro);
    static std::optional<QDateTime> Fecha(const Quelt::Tabla& registro);
    // Puts the record of a settings table of `version` back into the player. A record the player
    // cannot read changes nothing; one of a scene no longer in the novel leaves the reading
    // where it was, rather than at no scene.
    static Restauracion Restaura(Novela& novela, const Quelt::Tabla* registro, qint32 version);

    static const Quelt::Tabla* Busca(const Quelt::Tabla& preferencias, const QString& identidad,
                                     const QString& usuario, Tipo tipo);
    // Stores the record, making the tables it goes in where they are missing and leaving every
    // other key as it was.
    static void Pon(Quelt::Tabla& preferencias, const QString& identidad, const QString& usuario, Tipo tipo,
                    Quelt::Tabla registro);
    // The reader's most recent record left on leaving whose file is still there.
    static std::optional<Dejada> Reciente(const Quelt::Tabla& preferencias, const QString& usuario);
};
