#pragma once

#include "cli/comando.h"

namespace Cli {

// decode: serialized text in, typed JSON out.
class Decodifica : public Comando {
public:
    QString nombre() const override;
    QString resumen() const override;
    QString ayuda() const override;
    Salida Ejecuta(const QStringList& argumentos) override;
};

} // namespace Cli
