// Outputs that cannot be written, for real: a child whose files may not grow past a limit, as on
// a full disk, and a folder that is not there. The command exits 1 with one line, and the files
// already in the folder keep every byte.
#include "tests/cli/corrida.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QMap>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Pruebas::Corrida;

const QByteArray novela = R"({"title": "Sea", "start": 0, "scenes": [{"id": 0, "dialogue": "Hello"}]})";

// A list long enough that its serialized text passes the limit.
QByteArray ListaLarga()
{
    QByteArray lista = "[0";
    for (int numero = 1; numero < 200; ++numero)
        lista += ", " + QByteArray::number(numero);
    return lista + "]";
}

struct CasoSalida {
    const char* nombre;
    // Names inside the folder; "-o" takes the output file.
    QStringList argumentos;
    std::optional<off_t> bytesPorArchivo;
    // The file standard output is redirected to, or none.
    const char* salidaEstandar;
    const char* motivo;
};

class SalidaFallida : public Pruebas::CarpetaCli, public testing::WithParamInterface<CasoSalida> {
protected:
    void SetUp() override
    {
        Escribe("sea.json", novela);
        Escribe("list.json", ListaLarga());
        ASSERT_EQ(Pruebas::Corre({"build", Ruta("sea.json"), "-o", Ruta("built.kolma")}).salida, 0);
        Escribe("sea.kolma", "the earlier novel file");
    }

    // Every file of the folder with its bytes.
    QMap<QString, QByteArray> Archivos() const
    {
        QMap<QString, QByteArray> archivos;
        for (const QString& nombre : QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden))
            archivos.insert(nombre, Lee(nombre));
        return archivos;
    }
};

TEST_P(SalidaFallida, ExitsOneWithOneLineAndLeavesEveryFileAsItWas)
{
    const CasoSalida& caso = GetParam();
    QStringList argumentos = {caso.argumentos.first()};
    for (const QString& argumento : caso.argumentos.mid(1))
        argumentos << (argumento.startsWith(u'-') ? argumento : Ruta(argumento));
    const QString salidaEstandar = caso.salidaEstandar ? QString::fromLatin1(caso.salidaEstandar) : QString();
    QMap<QString, QByteArray> antes = Archivos();

    const Corrida corrida = Pruebas::CorreConLimite(
        argumentos, caso.bytesPorArchivo, salidaEstandar.isEmpty() ? QString() : Ruta(salidaEstandar));
    EXPECT_EQ(corrida.salida, 1) << corrida.errores.toStdString();
    EXPECT_EQ(corrida.errores.count('\n'), 1) << corrida.errores.toStdString();
    EXPECT_TRUE(corrida.errores.contains(caso.motivo)) << corrida.errores.toStdString();
    QMap<QString, QByteArray> despues = Archivos();
    // Standard output holds what reached it before the limit, and no other file changed.
    if (!salidaEstandar.isEmpty()) {
        EXPECT_LE(despues.take(salidaEstandar).size(), *caso.bytesPorArchivo);
    }
    EXPECT_EQ(despues, antes);
}

INSTANTIATE_TEST_SUITE_P(
    KolmaCli, SalidaFallida,
    testing::Values(
        CasoSalida{
            "BuildOnAFullDisk", {"build", "sea.json", "-o", "sea.kolma"}, 256, nullptr, "cannot write"},
        CasoSalida{"BuildIntoAMissingFolder",
                   {"build", "sea.json", "-o", "gone/sea.kolma"},
                   std::nullopt,
                   nullptr,
                   "cannot write"},
        CasoSalida{"EncodeOnAFullDisk",
                   {"encode", "list.json"},
                   64,
                   "out.txt",
                   "kolma-cli encode: cannot write the standard output: File too large"},
        CasoSalida{"ShowOnAFullDisk",
                   {"show", "built.kolma"},
                   64,
                   "out.json",
                   "kolma-cli show: cannot write the standard output: File too large"}),
    [](const testing::TestParamInfo<CasoSalida>& info) { return info.param.nombre; });

} // namespace
