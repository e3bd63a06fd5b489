/*
 * Checks that changes to the saved preferences survive two hard cases: two processes writing at
 * once, and a file damaged after it was loaded. Each test loads a Preferencias, applies changes
 * through Cambia and then reads the file from disk, so the result does not rest on the object's
 * own memory. The files live in a temporary data folder that is set before a test and cleared
 * after it.
 */
#include "app/preferencias.h"

#include "document/serializacion.h"
#include "platform/engine/log.h"
#include "platform/files/directories.h"
#include "tests/support/archivos_prueba.h"
#include "tests/support/printers.h"
#include "tests/support/proceso_hijo.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using Quelt::Tabla;
using Quelt::Valor;

namespace {

class PreferenciasArchivoTest : public testing::Test {
protected:
    void SetUp() override
    {
        platform::Directories::set_data(datos.path());
        platform::Log::clear();
    }
    void TearDown() override { platform::Directories::set_data({}); }

    static QByteArray Serializada(const Tabla& tabla)
    {
        return Quelt::Serializacion::Serializa(Valor(tabla))->toUtf8();
    }
    // Returns an empty table when the file cannot be parsed or holds something other than a table,
    // so a broken file shows up as a failed comparison in the test.
    static Tabla Leida()
    {
        const std::optional<Valor> valor =
            Quelt::Serializacion::Deserializa(QString::fromUtf8(BytesDe(Preferencias::Ruta())));
        return valor && valor->tabla() ? *valor->tabla() : Tabla{};
    }
    // A change that puts a value under a key of the saved positions.
    static Preferencias::Cambio Pon(qint32 clave, const Valor& valor)
    {
        // The key and the value are captured by copy because the change runs after Pon has
        // returned.
        return [=](Tabla& tabla) {
            Tabla* partidas = tabla[QStringLiteral("g")].tabla();
            // Without a table under "g" there is nowhere to put the value, and the change reports
            // false. The two-process test counts that result as a failure.
            if (!partidas)
                return false;
            partidas->Pon(clave, valor);
            return true;
        };
    }

    QTemporaryDir datos;
};

// Each change reads the file again under the lock, so two processes that change it at once
// lose none of each other's changes.
TEST_F(PreferenciasArchivoTest, TwoProcessesChangingAtOnceKeepEveryChange)
{
    constexpr int cambios = 60;
    // Runs in both processes, each with its own Preferencias, and its result becomes the exit
    // code: 1 at the first change that fails, 0 when all are made.
    const auto cambia = [](qint32 primera) {
        Preferencias preferencias;
        [[maybe_unused]] const Preferencias::Hallazgo hallazgo = preferencias.Carga();
        for (qint32 cambio = 0; cambio < cambios; ++cambio) {
            // The processes use keys 0 to 59 and 1000 to 1059, so neither overwrites the other and
            // a missing key means a lost change. Key 1003, for example, must hold 3.
            const platform::Expected<bool> hecho = preferencias.Cambia(Pon(primera + cambio, cambio));
            if (!hecho || !*hecho)
                return 1;
        }
        return 0;
    };
    const pid_t primera = fork();
    ASSERT_GE(primera, 0);
    // _exit ends the child without running destructors or the rest of the tests. A normal return
    // would remove the temporary folder that the other process is still using.
    if (primera == 0)
        _exit(cambia(0));
    // The second process starts while the first may still be working, and the first is waited for
    // only afterwards, so that their changes can overlap.
    const int segunda = CorreEnHijo({}, [&] { return cambia(1000); });
    int estado = 0;
    ASSERT_EQ(waitpid(primera, &estado, 0), primera);
    // The exit code has a meaning only if the child ended normally, so this is settled before it
    // is read.
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 0);
    EXPECT_EQ(segunda, 0);

    const Tabla leida = Leida();
    const Tabla* partidas = leida[QStringLiteral("g")].tabla();
    ASSERT_NE(partidas, nullptr);
    QList<qint32> perdidas;
    for (const qint32 primeraClave : {0, 1000})
        for (qint32 cambio = 0; cambio < cambios; ++cambio)
            if ((*partidas)[primeraClave + cambio] != Valor(cambio))
                perdidas << primeraClave + cambio;
    EXPECT_TRUE(perdidas.isEmpty()) << perdidas.size() << " changes lost";
}

// The file was damaged after the start read it: a change goes into the table last read whole,
// and the damaged bytes go aside, never over the backup.
TEST_F(PreferenciasArchivoTest, AChangeOverADamagedFileGoesIntoTheTableLastReadWhole)
{
    const Tabla leida{{QStringLiteral("v"), 1}, {QStringLiteral("g"), Tabla{{1, QStringLiteral("ana")}}}};
    // The backup has no positions, unlike the main file. If the change were applied to the backup,
    // "ana" would be missing from the result.
    const QByteArray respaldo = Serializada(Tabla{{QStringLiteral("v"), 1}, {QStringLiteral("g"), Tabla{}}});
    EscribeBytes(Preferencias::Ruta(), Serializada(leida));
    EscribeBytes(Preferencias::RutaRespaldo(), respaldo);
    Preferencias preferencias;
    ASSERT_EQ(preferencias.Carga(), Preferencias::Hallazgo::leido);

    QByteArray danada = Serializada(Tabla{
        {QStringLiteral("v"), 1}, {QStringLiteral("g"), Tabla{{1, QStringLiteral("ana")}, {9, "eva"}}}});
    // Flipping the lowest bit turns the last 'e' into 'd' and keeps the length. The damaged file
    // also has an entry under 9 that was not there at load time, so any use of its contents would
    // show in the result.
    const qsizetype letra = danada.lastIndexOf('e');
    danada[letra] = char(danada[letra] ^ 0x01);
    EscribeBytes(Preferencias::Ruta(), danada);
    // Clears the log so that the errors counted at the end come from the change alone.
    platform::Log::clear();

    const platform::Expected<bool> hecho = preferencias.Cambia(Pon(2, QStringLiteral("sol")));
    ASSERT_TRUE(hecho) << hecho.error().toStdString();
    EXPECT_TRUE(*hecho);
    const Tabla esperada{
        {QStringLiteral("v"), 1},
        {QStringLiteral("g"), Tabla{{1, QStringLiteral("ana")}, {2, QStringLiteral("sol")}}}};
    EXPECT_EQ(Leida(), esperada);
    // The table in memory must match the file, with the loaded entry under 1 and the new one under
    // 2.
    EXPECT_EQ(preferencias.Contenido(), esperada);
    EXPECT_EQ(BytesDe(Preferencias::RutaDanada()), danada);
    EXPECT_EQ(BytesDe(Preferencias::RutaRespaldo()), respaldo);
    const QStringList errores = ErroresDelRegistro();
    ASSERT_EQ(errores.size(), 1) << errores.join(u'\n').toStdString();
    EXPECT_TRUE(errores[0].contains(Preferencias::RutaDanada()));
}

} // namespace
