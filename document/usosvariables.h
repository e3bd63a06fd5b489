#pragma once

#include "document/modelonovela.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace Documento {

// Where a novel's variables are used: the questions that store each one, and the scenes whose
// texts show it through "%" + name + "%".
class UsosVariables {
public:
    struct Uso {
        QString nombre;
        // Identities, in the model's order.
        std::vector<qint32> guardan;
        std::vector<qint32> muestran;
    };

    // Each variable stored or shown anywhere, by name in alphabetical order.
    static std::vector<Uso> Reune(const ModeloNovela& modelo);
    // The percent-enclosed names the reader would see in the scene, in order of appearance: in
    // the speaker's name, the dialogue and the labels of the options the activity offers.
    static QStringList NombresMostrados(const DatosEscena& escena);
};

} // namespace Documento
