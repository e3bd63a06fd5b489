#pragma once

#include "cli/comando.h"

namespace Cli {

// publish: the upload steps of the application without a window, for one package file.
class Publica : public Comando {
public:
    QString nombre() const override;
    QString resumen() const override;
    QString ayuda() const override;
    Salida Ejecuta(const QStringList& argumentos) override;
};

} // namespace Cli
