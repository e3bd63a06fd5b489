// Saving a novel file and writing a package, each against its floor.
//
// Saving a novel of 100, 1,000 and 5,000 scenes (each with a picture path, a sound path, five
// labels and every exit connected) as the application saves it: the novel text, then the file
// written over a backup of the earlier one. Floor: Serializa and EncryptData of the same table and
// one plain write of the same bytes.
//
// Writing a package of 50 files of 1 MB (half of them incompressible like pictures, half sampled
// sound that deflates) beside Info-ZIP's `zip -9` over the same files, which is the floor; the
// sizes of the two archives are compared too.
#include "bench/mide_contra_suelo.h"
#include "bench/novela_banco.h"
#include "document/paquetenovela.h"
#include "document/rijndael.h"
#include "document/serializacion.h"
#include "document/tablaescena.h"
#include "document/tablanovela.h"
#include "document/textonovela.h"
#include "platform/engine/log.h"
#include "quelt/archivos.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using Banco::MideContraSuelo;
using Documento::TablaEscena;

const QString llave = Documento::TextoNovela::Llave(QStringLiteral("Tq7·#LupRk;.mwd?"), QString(),
                                                    QStringLiteral("·hiyGrtN=+[)kb.>"));

bool EscribeBytes(const QString& ruta, const QByteArray& bytes)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) && archivo.write(bytes) == bytes.size();
}

void GuardaNovela(benchmark::State& state)
{
    QTemporaryDir carpeta;
    const Quelt::Valor tabla(Banco::Novela(qint32(state.range(0))));
    const Documento::CabeceraNovela cabecera{QString(64, u'a'), QStringLiteral("Sea"), QStringLiteral("Ana"),
                                             QStringLiteral("1"), QStringLiteral("2024-03-07")};
    const Documento::FirmaNovela firma{2016, QStringLiteral("Quelt"), 1000, QDate::currentDate()};
    const QString ruta = carpeta.filePath(QStringLiteral("tale.kolma"));
    const QString respaldo = carpeta.filePath(QStringLiteral("tale.old.kolma"));
    const QString suelo = carpeta.filePath(QStringLiteral("floor"));
    QString ultimo;
    MideContraSuelo(
        state, Quelt::Serializacion::Serializa(tabla)->size(),
        [&] {
            const QString cifrado =
                Quelt::Rijndael::EncryptData(Quelt::Serializacion::Serializa(tabla).value(), llave).value();
            return EscribeBytes(suelo, cifrado.toUtf8());
        },
        [&] {
            const QString texto =
                Documento::TextoNovela::Escribe(tabla, cabecera, firma, Documento::UsoNovela::archivo,
                                                Documento::Proteccion::libre, llave)
                    .value();
            if (!Quelt::Archivos::GuardaTexto(ruta, texto, respaldo))
                return qsizetype(0);
            ultimo = texto;
            return texto.size();
        });
    state.counters["scenes"] = double(state.range(0));
    state.counters["us_per_scene"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (QFileInfo(ruta).size() != ultimo.toUtf8().size())
        state.SkipWithError("the novel file does not hold the novel text");
}

// Fifty files of a megabyte: pictures as random bytes, sounds as a sampled tone with noise, each
// behind the signature that makes a package take it.
QStringList EscribeRecursos(const QString& carpeta)
{
    QStringList rutas;
    QRandomGenerator azar(12);
    for (int archivo = 0; archivo < 50; ++archivo) {
        QByteArray bytes(1 << 20, Qt::Uninitialized);
        if (archivo % 2 == 0) {
            azar.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        } else {
            auto* muestras = reinterpret_cast<qint16*>(bytes.data());
            for (qsizetype muestra = 0; muestra < bytes.size() / 2; ++muestra)
                muestras[muestra] = qint16(8000 * std::sin(double(muestra) * 0.031 * (archivo + 1)) +
                                           double(azar.bounded(64)));
        }
        const QByteArray firma =
            archivo % 2 ? QByteArray("RIFF\0\0\0\0WAVE", 12) : QByteArray("\x89PNG\r\n\x1a\n");
        bytes.replace(0, firma.size(), firma);
        rutas.append(QStringLiteral("%1/%2.%3").arg(carpeta).arg(archivo).arg(archivo % 2 ? "wav" : "png"));
        EscribeBytes(rutas.last(), bytes);
    }
    return rutas;
}

void GuardaPaquete(benchmark::State& state)
{
    platform::Log::set_standard_error(false);
    QTemporaryDir carpeta;
    const QStringList rutas = EscribeRecursos(carpeta.path());
    Quelt::DiccionarioOrdenado<QString> diccionario;
    for (const QString& ruta : rutas)
        diccionario.insert(ruta, QString::number(diccionario.size()));
    const QString paquete = carpeta.filePath(QStringLiteral("book.kolmax"));
    const QString zip = carpeta.filePath(QStringLiteral("book.zip"));
    bool bien = true;
    MideContraSuelo(
        state, qsizetype(rutas.size()) << 20,
        [&] {
            QFile::remove(zip);
            QProcess proceso;
            // -j stores the names without folders, as the package does.
            proceso.start(QStringLiteral("zip"), QStringList{"-9", "-q", "-j", zip} + rutas);
            bien = bien && proceso.waitForFinished(-1) && proceso.exitCode() == 0;
            return bien;
        },
        [&] {
            const auto recursos = Documento::PaqueteNovela::LeeRecursos(Quelt::Tabla(), diccionario);
            bien = bien && recursos &&
                   Documento::PaqueteNovela::Escribe(paquete, {}, QStringLiteral("text"), *recursos);
            return bien;
        });
    if (!bien)
        state.SkipWithError("zip or the package writer failed (is Info-ZIP's zip installed?)");
    state.counters["zip_MB"] = double(QFileInfo(zip).size()) / double(1 << 20);
    state.counters["package_MB"] = double(QFileInfo(paquete).size()) / double(1 << 20);
    state.counters["size_ratio"] = double(QFileInfo(paquete).size()) / double(QFileInfo(zip).size());
}

BENCHMARK(GuardaNovela)->Arg(100)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(GuardaPaquete)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacion(argc, argv);
    platform::Log::set_standard_error(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
