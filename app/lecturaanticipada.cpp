/*
 * Reads one novel file ahead of time on the global thread pool and keeps the result for a later
 * request. Empieza puts a future with its path and key in a single slot, a worker fulfils it
 * through Lee, and Toma empties the slot and gives the future out only on an exact match.
 */
#include "app/lecturaanticipada.h"

#include "document/extensionesnovela.h"

#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>

#include <utility>

namespace {

struct Anticipo {
    QString ruta;
    QString llave;
    QFuture<std::shared_ptr<LecturaAnticipada::Leida>> futura;
};

// Empieza and Toma use this slot without a lock, so both belong on one thread; the worker does not
// touch it.
std::optional<Anticipo>& Pendiente()
{
    static std::optional<Anticipo> pendiente;
    return pendiente;
}

std::shared_ptr<LecturaAnticipada::Leida> Lee(const QString& ruta, const QString& llave)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return nullptr;
    auto leida = std::make_shared<LecturaAnticipada::Leida>();
    leida->texto = Documento::TextoNovela::Decodifica(archivo.readAll());
    if (archivo.error() != QFileDevice::NoError || leida->texto.isEmpty())
        return nullptr;
    leida->lectura = Documento::TextoNovela::Lee(leida->texto, llave);
    // A text that gave no table counts as a failed read, like a file that did not open.
    return leida->lectura.tabla ? leida : nullptr;
}

} // namespace

void LecturaAnticipada::Empieza(const QString& ruta, const QString& llave)
{
    if (Documento::ExtensionesNovela::EsPaquete(ruta) || !QFileInfo(ruta).isFile())
        return;
    // Toma compares paths as text, so it has to be asked with this absolute form.
    const QString absoluta = QFileInfo(ruta).absoluteFilePath();
    // QPromise can be moved but not copied; the shared pointer lets the lambda be copied.
    auto promesa = std::make_shared<QPromise<std::shared_ptr<Leida>>>();
    promesa->start();
    Pendiente() = Anticipo{absoluta, llave, promesa->future()};
    QThreadPool::globalInstance()->start([promesa, absoluta, llave] {
        promesa->addResult(Lee(absoluta, llave));
        promesa->finish();
    });
}

std::optional<QFuture<std::shared_ptr<LecturaAnticipada::Leida>>>
LecturaAnticipada::Toma(const QString& ruta, const QString& llave)
{
    // Only the first reading may take it: any other lets it go, with the novel it holds.
    const std::optional<Anticipo> pendiente = std::exchange(Pendiente(), std::nullopt);
    if (!pendiente || pendiente->ruta != ruta || pendiente->llave != llave)
        return std::nullopt;
    return pendiente->futura;
}
