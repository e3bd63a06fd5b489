#pragma once

#include "cli/comando.h"

namespace Cli {

// play: reads a novel's route as a reader would, or explores every route.
class Recorre : public Comando {
public:
    QString nombre() const override;
    QString resumen() const override;
    QString ayuda() const override;
    Salida Ejecuta(const QStringList& argumentos) override;
};

} // namespace Cli
