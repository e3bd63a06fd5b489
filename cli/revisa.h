#pragma once

#include "cli/comando.h"

namespace Cli {

// check: what would go wrong for a reader of a novel, one finding a line or as JSON.
class Revisa : public Comando {
public:
    QString nombre() const override;
    QString resumen() const override;
    QString ayuda() const override;
    Salida Ejecuta(const QStringList& argumentos) override;
};

} // namespace Cli
