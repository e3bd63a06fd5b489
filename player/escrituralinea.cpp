/*
 * Works out from the times its caller passes how much of a text is due, with no clock or timer of
 * its own. Starting a line finds where its graphemes end, and each advance turns the seconds
 * elapsed into a count of them, until the line is whole by time or at once on request.
 */
#include "player/escrituralinea.h"

#include <QTextBoundaryFinder>

#include <cmath>

namespace {

std::vector<qsizetype> FinalesDeLetras(const QString& texto)
{
    std::vector<qsizetype> finales;
    QTextBoundaryFinder buscador(QTextBoundaryFinder::Grapheme, texto);
    // An "e" with a combining accent followed by "a" gives 2 and 3; the finder returns -1 past the
    // end, which stops the loop.
    for (qsizetype final = buscador.toNextBoundary(); final > 0; final = buscador.toNextBoundary())
        finales.push_back(final);
    return finales;
}

} // namespace

void EscrituraLinea::Empieza(const QString& texto, qint32 letrasPorSegundo, double ahora)
{
    m_texto = texto;
    m_letrasPorSegundo = letrasPorSegundo;
    m_inicio = ahora;
    m_mostradas = 0;
    m_finales.clear();
    if (letrasPorSegundo <= 0 || texto.isEmpty()) {
        m_estado = Estado::entera;
        m_entera = ahora;
        return;
    }
    m_finales = FinalesDeLetras(texto);
    m_estado = Estado::apareciendo;
    // The first letter shows with the line, so a line never starts as an empty box.
    (void)Avanza(ahora);
}

void EscrituraLinea::Termina()
{
    m_estado = Estado::ninguna;
}

std::optional<qsizetype> EscrituraLinea::Avanza(double ahora)
{
    if (m_estado != Estado::apareciendo)
        return std::nullopt;
    // A letter due at exactly this time shows now, whatever the rounding of the clock's sums.
    constexpr double redondeo = 1e-6;
    // At 20 letters a second, 0.1 seconds give 1 + floor(2.000001) = 3 letters.
    const double debidas = 1 + std::floor(std::max(0.0, ahora - m_inicio) * m_letrasPorSegundo + redondeo);
    // Compared as doubles first, since converting a double too large for size_t is undefined.
    const size_t letras = debidas >= double(m_finales.size()) ? m_finales.size() : size_t(debidas);
    if (letras <= m_mostradas)
        return std::nullopt;
    m_mostradas = letras;
    if (m_mostradas >= m_finales.size()) {
        m_estado = Estado::entera;
        m_entera = ahora;
    }
    return Mostradas();
}

bool EscrituraLinea::Completa(double ahora)
{
    if (m_estado != Estado::apareciendo)
        return false;
    m_mostradas = m_finales.size();
    m_estado = Estado::entera;
    m_entera = ahora;
    return true;
}

std::optional<double> EscrituraLinea::EnteraDesde(double ahora) const
{
    if (m_estado != Estado::entera)
        return std::nullopt;
    return ahora - m_entera;
}

qsizetype EscrituraLinea::Mostradas() const
{
    // A line ended by Termina also counts in full, as its text is kept.
    if (m_estado != Estado::apareciendo)
        return m_texto.size();
    return m_mostradas == 0 ? 0 : m_finales[m_mostradas - 1];
}
