#pragma once

#include "cli/comando.h"

namespace Cli {

// show: a novel or package file as Novel JSON.
class Muestra : public Comando {
public:
    QString nombre() const override;
    QString resumen() const override;
    QString ayuda() const override;
    Salida Ejecuta(const QStringList& argumentos) override;
};

} // namespace Cli
