// Feeds package extraction with arbitrary archives. Whatever the bytes, nothing may be written
// outside the package's own folder, a refused package leaves no folder behind, and an accepted
// one holds exactly the entries it reports with the sizes it reports.
#include "document/paquetenovela.h"
#include "platform/engine/log.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

void Comprueba(bool cierto)
{
    if (!cierto)
        __builtin_trap();
}

// Small limits, so that a bomb is found within one run.
const platform::ZipLimits limites{4 << 20, 64};

qint64 CuentaArchivos(const QString& carpeta)
{
    qint64 cuenta = 0;
    QDirIterator it(carpeta, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++cuenta;
    }
    return cuenta;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t cantidad)
{
    static const bool callado = (platform::Log::set_standard_error(false), true);
    (void)callado;
    QTemporaryDir base;
    Comprueba(base.isValid());
    const QString rutaPaquete = base.filePath(QStringLiteral("book.kolmax"));
    {
        QFile paquete(rutaPaquete);
        Comprueba(paquete.open(QIODevice::WriteOnly));
        paquete.write(reinterpret_cast<const char*>(datos), qint64(cantidad));
    }
    const QString cache = base.filePath(QStringLiteral("cache"));
    const platform::Expected<Documento::PaqueteExtraido> extraido =
        Documento::PaqueteNovela::Extrae(rutaPaquete, cache, limites);
    // Outside the cache only the package itself.
    Comprueba(CuentaArchivos(base.path()) - CuentaArchivos(cache) == 1);
    const QStringList carpetas =
        QDir(cache).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (!extraido) {
        Comprueba(carpetas.isEmpty());
        platform::Log::clear();
        return 0;
    }
    Comprueba(carpetas.size() == 1 && QFileInfo(extraido->rutaTexto).isFile());
    qint64 total = 0;
    for (const platform::ZipEntryInfo& entrada : extraido->entradas) {
        const QFileInfo archivo(QDir(extraido->carpeta).filePath(entrada.name));
        Comprueba(archivo.isFile() && !archivo.isSymLink() && archivo.size() == entrada.size);
        Comprueba(
            archivo.canonicalFilePath().startsWith(QFileInfo(extraido->carpeta).canonicalFilePath() + u'/'));
        total += entrada.size;
    }
    Comprueba(total <= limites.total_bytes);
    Comprueba(CuentaArchivos(extraido->carpeta) == extraido->entradas.size());
    platform::Log::clear();
    return 0;
}
