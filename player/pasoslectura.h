#pragma once

#include <QString>

#include <utility>
#include <vector>

// The scenes read in this reading, in order, up to the one being read: each with the variables
// as they stood when it came up, the narrator and dialogue it showed, and what the reader took
// there. Going back makes an earlier step the one being read; going on from it forgets the
// steps after it.
class PasosLectura {
public:
    // The variables by name, in the order they were first stored.
    using Variables = std::vector<std::pair<QString, QString>>;
    // What the reader did to leave a scene: took an option or gave an answer, or neither.
    enum class Toma { ninguna, opcion, respuesta };

    struct Paso {
        qint32 escena = 0;
        Variables variables;
        QString nombre;
        QString dialogo;
        Toma toma = Toma::ninguna;
        QString tomado;
    };

    // A reading starts at `escena`: the steps before it are forgotten.
    void Inicia(qint32 escena, const Variables& variables);
    void Limpia();
    // The step being read showed these texts.
    void Muestra(qint32 escena, const QString& nombre, const QString& dialogo);
    // What the reader took to leave the step being read.
    void Deja(Toma toma, const QString& tomado);
    // The reader went on to `escena`, with the variables as they are now.
    void Avanza(qint32 escena, const Variables& variables);
    // The step before the one being read, which going back makes the one being read; none at
    // the first step.
    const Paso* Anterior() const;
    void Retrocede();

    // The steps up to the one being read, the first at 0.
    qsizetype Cuenta() const { return m_pasos.empty() ? 0 : m_actual + 1; }
    const Paso& En(qsizetype indice) const { return m_pasos[size_t(indice)]; }
    // Whether step `indice` was left: what was taken there belongs to the steps read.
    bool Dejado(qsizetype indice) const { return indice < m_actual; }

private:
    Paso* Actual();

    std::vector<Paso> m_pasos;
    qsizetype m_actual = 0;
};
