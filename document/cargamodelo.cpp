#include "document/cargamodelo.h"

#include "document/modelonovela.h"
#include "document/tablanovela.h"
#include "document/textonovela.h"
#include "platform/engine/log.h"

#include <QThreadPool>

#include <memory>

namespace Documento {

namespace {

void Sobrepone(std::optional<QString>& valor, const std::optional<QString>& leido)
{
    if (leido)
        valor = leido;
}

platform::Expected<void> Falla(const QString& ruta, const QString& motivo)
{
    const QString linea = QStringLiteral("Failed load ") + ruta + QStringLiteral(": ") + motivo;
    platform::Log::error(linea);
    return platform::unexpected(linea);
}

// A novel's table, read and put into the model, is many small values that take a while to free:
// they are freed on a worker, so that the novel is shown meanwhile.
void SueltaAparte(Quelt::Tabla&& tabla)
{
    auto suelta = std::make_shared<Quelt::Tabla>(std::move(tabla));
    QThreadPool::globalInstance()->start([suelta = std::move(suelta)]() mutable { suelta.reset(); });
}

} // namespace

platform::Expected<void> CargaModelo::Carga(ModeloNovela& modelo, const QString& texto, const QString& ruta,
                                            const QString& llave, Estado estado)
{
    if (texto.isEmpty())
        return Falla(ruta, QStringLiteral("the file is empty"));
    return Pone(modelo, TextoNovela::Lee(texto, llave), ruta, estado);
}

platform::Expected<void> CargaModelo::Pone(ModeloNovela& modelo, LecturaNovela&& lectura, const QString& ruta,
                                           Estado estado)
{
    // A header line the file lacks keeps the new novel's value.
    CabeceraNovela cabecera = modelo.Cabecera();
    Sobrepone(cabecera.identidad, lectura.cabecera.identidad);
    Sobrepone(cabecera.titulo, lectura.cabecera.titulo);
    Sobrepone(cabecera.autor, lectura.cabecera.autor);
    Sobrepone(cabecera.version, lectura.cabecera.version);
    Sobrepone(cabecera.creacion, lectura.cabecera.creacion);
    modelo.CambiaCabecera(cabecera);
    if (!lectura.tabla)
        return Falla(ruta, lectura.tabla.error());
    const bool puesta = modelo.PoneDatos(&*lectura.tabla, ruta, estado);
    const bool publicada = (*lectura.tabla)[TablaNovela::publicada].booleano().value_or(false);
    SueltaAparte(std::move(*lectura.tabla));
    if (!puesta)
        return Falla(ruta, publicada ? QStringLiteral("a published novel is read, not edited")
                                     : QStringLiteral("the novel table lacks a key or holds another kind"));
    return {};
}

} // namespace Documento
