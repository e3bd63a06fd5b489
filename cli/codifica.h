#pragma once

#include "cli/comando.h"

namespace Cli {

// encode: typed JSON in, serialized text out.
class Codifica : public Comando {
public:
    QString nombre() const override;
    QString resumen() const override;
    QString ayuda() const override;
    Salida Ejecuta(const QStringList& argumentos) override;
};

} // namespace Cli
