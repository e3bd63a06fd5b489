#pragma once

#include "cli/comando.h"

namespace Cli {

// import: a novel file from a story in Twee 3.
class Importa : public Comando {
public:
    QString nombre() const override;
    QString resumen() const override;
    QString ayuda() const override;
    Salida Ejecuta(const QStringList& argumentos) override;
};

} // namespace Cli
