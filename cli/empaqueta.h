#pragma once

#include "cli/comando.h"

namespace Cli {

// pack: the package of a novel file, with its pictures and sounds.
class Empaqueta : public Comando {
public:
    QString nombre() const override;
    QString resumen() const override;
    QString ayuda() const override;
    Salida Ejecuta(const QStringList& argumentos) override;
};

} // namespace Cli
