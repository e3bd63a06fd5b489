#pragma once

#include <QString>

#include <optional>
#include <vector>

// A line of dialogue that appears one letter at a time, as a reader sees letters: a letter is
// a grapheme cluster (a letter with its accents, an emoji with its modifiers, a Thai syllable
// part), never split. Time is given in seconds by the caller, once a frame.
class EscrituraLinea {
public:
    enum class Estado { ninguna, apareciendo, entera };

    // Starts the line at `ahora`; at no letters a second (or an empty line) it is whole at once.
    void Empieza(const QString& texto, qint32 letrasPorSegundo, double ahora);
    // The line has left the screen: nothing appears until the next one starts.
    void Termina();
    // How much of the line is due at `ahora`, in 16-bit units, when more than is shown so far.
    std::optional<qsizetype> Avanza(double ahora);
    // The whole line at once; false when it was not appearing.
    bool Completa(double ahora);

    Estado EstadoLinea() const { return m_estado; }
    // Seconds since the line became whole; none while it appears or when there is none.
    std::optional<double> EnteraDesde(double ahora) const;
    // How much of the line is shown so far, in 16-bit units.
    qsizetype Mostradas() const;

private:
    QString m_texto;
    // Where each letter ends, in 16-bit units of the text.
    std::vector<qsizetype> m_finales;
    size_t m_mostradas = 0;
    qint32 m_letrasPorSegundo = 0;
    double m_inicio = 0;
    double m_entera = 0;
    Estado m_estado = Estado::ninguna;
};
