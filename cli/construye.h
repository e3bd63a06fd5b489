#pragma once

#include "cli/comando.h"

namespace Cli {

// build: a novel file from Novel JSON.
class Construye : public Comando {
public:
    QString nombre() const override;
    QString resumen() const override;
    QString ayuda() const override;
    Salida Ejecuta(const QStringList& argumentos) override;
};

} // namespace Cli
