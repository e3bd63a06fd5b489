#pragma once

#include "document/valor.h"
#include "platform/engine/expected.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

namespace Quelt {

// The serialized text format: a checksum line, then one typed item whose end is marked by a
// control character. Every record the system keeps or exchanges is written with it.
class Serializacion {
public:
    static constexpr QChar finDato{u'\x01'};
    static constexpr QChar finGrupo{u'\x02'};
    static constexpr QChar escape{u'\x03'};
    static constexpr QChar separador{u'\n'};
    static constexpr QChar tipoNull{u'n'};
    static constexpr QChar tipoBool{u'b'};
    static constexpr QChar tipoInt{u'i'};
    static constexpr QChar tipoLong{u'g'};
    static constexpr QChar tipoFloat{u'f'};
    static constexpr QChar tipoDouble{u'd'};
    static constexpr QChar tipoLista{u'l'};
    static constexpr QChar tipoTabla{u't'};
    static constexpr QChar tipoString{u's'};

    // Lists and tables nest at most this deep, in writing and in reading, so that a
    // hostile text cannot exhaust the stack and every written text reads back.
    static constexpr int profundidadMaxima = 512;

    // Why a text could not be read.
    enum class Fallo {
        ninguno,
        textoVacio,
        sinSeparador,
        sumaVacia,
        sumaDistinta,
        cuerpoIncompleto,
        anidacionExcesiva,
    };

    struct Lectura {
        // Empty when the text is unreadable; a value of kind none when it holds none.
        std::optional<Valor> valor;
        Fallo fallo = Fallo::ninguno;
    };

    // The checksum, a line feed and the body of the value. Fails only for a value nested
    // deeper than the reader accepts.
    static platform::Expected<QString> Serializa(const Valor& objeto);
    // The value of a serialized text; empty when the text is unreadable.
    static std::optional<Valor> Deserializa(const QString& texto);
    // As Deserializa, and says why an unreadable text is unreadable.
    static Lectura Lee(const QString& texto);

    // The body of one item, without checksum.
    static platform::Expected<QString> TextoObjeto(const Valor& objeto);
    // Reads one item from the position and leaves the position on the first character after
    // it. Empty when the item runs past the end of the text or nests too deep.
    static std::optional<Valor> ObjetoTexto(QStringView texto, qsizetype& indice);

    // One line for a person: what is wrong with the text.
    static QString TextoFallo(Fallo fallo);

    // The value that one of the names "NaN", "Infinity" and "-Infinity" stands for.
    static std::optional<double> NoFinito(QStringView nombre);

    // The number forms of the format, independent of the machine's locale.
    static QString TextoFlotante(float numero);
    static QString TextoDoble(double numero);
};

} // namespace Quelt
