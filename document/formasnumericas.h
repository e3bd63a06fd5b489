#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <cstddef>
#include <optional>

namespace Quelt {

// The number forms of the serialized format, independent of the machine's locale: how numbers
// are written, and how the item reader reads them back.
class FormasNumericas {
public:
    // Significant digits of the two floating-point forms.
    static constexpr int digitosFlotante = 7;
    static constexpr int digitosDoble = 15;

    // The longest form, in ASCII characters.
    static constexpr std::size_t largoMaximoNumero = 40;

    // The general form, written into `forma` (room for largoMaximoNumero characters); gives
    // the number of characters written.
    static std::size_t Forma(char* forma, float numero);
    static std::size_t Forma(char* forma, double numero);

    static QString Texto(float numero);
    static QString Texto(double numero);

    // The marks a number is written with. The format's are fixed; a person's are those of
    // the device's number format.
    struct Separadores {
        QString decimal = QStringLiteral(".");
        QString grupo = QStringLiteral(",");
        QString menos = QStringLiteral("-");
        QString mas = QStringLiteral("+");
    };
    static const Separadores delFormato;
    static Separadores SeparadoresDe(const QLocale& formato);

    // What a number text beyond the range of its type reads as.
    enum class FueraDeRango {
        noLee,
        // Infinities have names of their own, so such a text in the format can only be a
        // finite number that its significant digits rounded past the largest one: it reads
        // as the largest finite value of its sign, and a text below the smallest as zero.
        alMayorFinito,
    };

    // Numbers written with the separators; empty when the text does not parse.
    static std::optional<qint32> LeeInt(QStringView texto, const Separadores& separadores);
    static std::optional<qint64> LeeLong(QStringView texto, const Separadores& separadores);
    static std::optional<float> LeeFloat(QStringView texto, const Separadores& separadores,
                                         FueraDeRango fueraDeRango);
    static std::optional<double> LeeDouble(QStringView texto, const Separadores& separadores,
                                           FueraDeRango fueraDeRango);

    // The numbers of the item reader; empty when the text does not parse.
    static std::optional<qint32> LeeInt(QStringView texto);
    static std::optional<qint64> LeeLong(QStringView texto);
    static std::optional<float> LeeFloat(QStringView texto);
    static std::optional<double> LeeDouble(QStringView texto);

    // The value that one of the names "NaN", "Infinity" and "-Infinity" stands for.
    static std::optional<double> NoFinito(QStringView nombre);
};

} // namespace Quelt
