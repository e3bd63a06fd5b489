#pragma once

#include "cli/comando.h"

namespace Cli {

// export: a novel file as a story in Twee 3.
class Exporta : public Comando {
public:
    QString nombre() const override;
    QString resumen() const override;
    QString ayuda() const override;
    Salida Ejecuta(const QStringList& argumentos) override;
};

} // namespace Cli
