#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace Documento {

// Which of the names a scene shows no route from the start stores before it. A name has a
// value at a scene when a question that keeps it lies on some route there, the scene itself
// counting only when a route leads back to it.
//
// The scenes are grouped into their rounds (the sets of scenes that all lead to each other) and
// the rounds walked once, each before those it leads to, carrying a bit for each name that is
// both stored and shown somewhere: the cost is the scenes and their exits, times the words of
// those bits, and a set is kept only while a round it leads to waits for it.
class VariablesPrevias {
public:
    struct Escena {
        // Where each exit the player offers leads, by position.
        std::vector<qint32> destinos;
        bool alcanzable = false;
        // The variable the scene's question keeps; empty for none.
        QString guardada;
        // The names the reader would see, in order of appearance.
        QStringList mostrados;
    };

    // For each scene by position, the names it shows that have no value there, in the order
    // shown; none for a scene the start does not reach.
    static std::vector<QStringList> SinValor(const std::vector<Escena>& escenas);

    // For each scene by position, the names it shows that some route from the start stores
    // before it and another does not, in the order shown; `sinValor` is what SinValor gave.
    // A name has a value on every route where each route from `inicio` passes a question that
    // keeps it before it arrives; the routes are walked in passes until no scene's names change,
    // a few for a story's usual shape.
    static std::vector<QStringList> QuizaSinValor(const std::vector<Escena>& escenas, qint32 inicio,
                                                  const std::vector<QStringList>& sinValor);
};

} // namespace Documento
