#include "tests/support/corrida.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <initializer_list>

#include <gtest/gtest.h>

namespace {

// Runs the built application with the arguments and the environment given, without a
// display unless the environment names one, and with a configuration folder of its own.
Corrida Corre(const QStringList& argumentos, const QStringList& entorno = {})
{
    // The order matters: the display variables are removed first and the case's own entries added
    // afterwards, so a case can put back "DISPLAY=:97" while the others run without a display even
    // on a desktop.
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const char* nombre : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        variables.remove(QString::fromLatin1(nombre));
    // Splits at the first equals sign and keeps later ones in the value: "DISPLAY=:97" gives the
    // name DISPLAY and the value ":97".
    for (const QString& variable : entorno)
        variables.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    // The folder is deleted when this function returns, so it has to stay alive until the run has
    // given its result. It is inserted after the case's entries and therefore overrides an
    // XDG_CONFIG_HOME among them.
    const QTemporaryDir configuracion;
    variables.insert(QStringLiteral("XDG_CONFIG_HOME"), configuracion.path());
    Corrida corrida = Corre(QStringLiteral("kolma"), argumentos, {}, variables);
    // A crash would also leave some exit code; the status tells it apart from a deliberate exit.
    EXPECT_EQ(corrida.estado, QProcess::NormalExit) << "no abort";
    return corrida;
}

struct Caso {
    const char* nombre;
    QStringList argumentos;
    QStringList entorno;
    int salida;
    // The one line the application says, on standard output for 0 and on standard
    // error otherwise.
    QByteArray linea;
};

// GoogleTest finds this by argument type and shows the case's name in its messages instead of the
// raw bytes of the struct.
void PrintTo(const Caso& caso, std::ostream* salida)
{
    *salida << caso.nombre;
}

// A display number no X server holds now: neither its socket (on the file system or in the
// abstract namespace) nor its lock file exists.
QString PantallaLibre()
{
    QFile enchufes(QStringLiteral("/proc/net/unix"));
    const QByteArray abiertos = enchufes.open(QIODevice::ReadOnly) ? enchufes.readAll() : QByteArray();
    for (int numero = 97;; ++numero) {
        const QString enchufe = QStringLiteral("/tmp/.X11-unix/X%1").arg(numero);
        if (!QFile::exists(enchufe) && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(numero)) &&
            !abiertos.contains((u'@' + enchufe + u'\n').toUtf8()))
            return QStringLiteral(":%1").arg(numero);
    }
}

// The environment of a case, with the display that must not answer found now.
QStringList EntornoDe(const Caso& caso)
{
    QStringList entorno = caso.entorno;
    entorno.replaceInStrings(QStringLiteral("DISPLAY=LIBRE"), QStringLiteral("DISPLAY=") + PantallaLibre());
    return entorno;
}

class LineaDeOrdenes : public testing::TestWithParam<Caso> {};

TEST_P(LineaDeOrdenes, SaysOneClearLineAndExitsWithItsCode)
{
    const Caso& caso = GetParam();
    const Corrida corrida = Corre(caso.argumentos, EntornoDe(caso));
    EXPECT_EQ(corrida.salida, caso.salida) << corrida.errores.toStdString();
    const QByteArray dicho = caso.salida == 0 ? corrida.salidaEstandar : corrida.errores;
    EXPECT_EQ(dicho, caso.linea + '\n');
}

// Shared by the three cases that end with code 1; mistakes in the arguments end with 2.
const QByteArray sinPantalla = "kolma: no display was found; kolma --screenshot FILE runs without one";

INSTANTIATE_TEST_SUITE_P(
    Casos, LineaDeOrdenes,
    testing::Values(
        Caso{"Version", {"--version"}, {}, 0, "kolma 1.0"}, Caso{"NoDisplay", {}, {}, 1, sinPantalla},
        Caso{"NoDisplayWithAFile", {"novela.kolma"}, {}, 1, sinPantalla},
        Caso{"DisplayThatDoesNotAnswer", {}, {"DISPLAY=LIBRE", "QT_QPA_PLATFORM=xcb"}, 1, sinPantalla},
        Caso{"UnknownOptionLast", {"--bogus"}, {}, 2, "kolma: Unknown option --bogus"},
        Caso{"UnknownOptionWithAValue", {"--bogus", "3"}, {}, 2, "kolma: Unknown option --bogus"},
        Caso{"ShortOptionIsNoFileName", {"-x"}, {}, 2, "kolma: Unknown option -x"},
        Caso{"EditWithoutAFile", {"--edit"}, {}, 2, "kolma: --edit needs a novel file to load"},
        Caso{"KeyThatNamesNoKey",
             {"--key", "Ctrl+"},
             {},
             2,
             "kolma: --key needs one key, as L, Shift+M or Ctrl+0, not Ctrl+"},
        Caso{"KeyThatNamesTwoKeys",
             {"--key", "L,M"},
             {},
             2,
             "kolma: --key needs one key, as L, Shift+M or Ctrl+0, not L,M"},
        Caso{"KnownOptionWithoutItsValue",
             {"--screenshot"},
             {},
             2,
             "kolma: The option --screenshot needs a value"}),
    [](const testing::TestParamInfo<Caso>& info) { return std::string(info.param.nombre); });

// A plain TEST may reuse the fixture's name because the parameterised tests are registered under
// Casos/LineaDeOrdenes.
TEST(LineaDeOrdenes, ScreenshotRunsWithoutADisplayAndABadSettingIsRefusedByName)
{
    QTemporaryDir carpeta;
    const QString imagen = carpeta.filePath(QStringLiteral("inicio.png"));
    const Corrida corrida = Corre({QStringLiteral("--screenshot"), imagen, QStringLiteral("--data"),
                                   carpeta.path(), QStringLiteral("--frames"), QStringLiteral("1")},
                                  {QStringLiteral("KOLMA_LLAVE1=short")});
    // A refused setting is reported but does not stop the run. The value "short" has five
    // characters, hence the "not 5" in the message.
    EXPECT_EQ(corrida.salida, 0) << corrida.errores.toStdString();
    EXPECT_TRUE(QFile::exists(imagen));
    EXPECT_TRUE(corrida.errores.contains("The setting llave1 from the environment variable KOLMA_LLAVE1 is "
                                         "refused: it must be 16 characters long, not 5; it keeps its "
                                         "built-in value"))
        << corrida.errores.toStdString();
}

// The picture after one frame shows the start screen laid out whole, as later frames show it:
// a text that wraps and a row of links are not caught halfway through their layout.
TEST(LineaDeOrdenes, AScreenshotAfterOneFrameShowsTheScreenSettled)
{
    QTemporaryDir carpeta;
    QByteArray imagenes[2];
    const char* cuadros[] = {"1", "3"};
    for (int indice = 0; indice < 2; ++indice) {
        const QString imagen = carpeta.filePath(QStringLiteral("inicio%1.bmp").arg(indice));
        // Each run a first start of its own: a later start no longer opens the guide.
        const QString datos = carpeta.filePath(QStringLiteral("datos%1").arg(indice));
        ASSERT_TRUE(QDir().mkpath(datos));
        const Corrida corrida =
            Corre({QStringLiteral("--screenshot"), imagen, QStringLiteral("--data"), datos,
                   QStringLiteral("--frames"), QString::fromLatin1(cuadros[indice])});
        ASSERT_EQ(corrida.salida, 0) << corrida.errores.toStdString();
        QFile archivo(imagen);
        ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
        imagenes[indice] = archivo.readAll();
    }
    EXPECT_FALSE(imagenes[0].isEmpty());
    EXPECT_TRUE(imagenes[0] == imagenes[1]) << "the first frame differs from the third";
}

// A file on the command line is opened after the first frame: read as the play button reads
// it, or loaded into the editor; a package is never edited.
struct CasoArchivo {
    const char* nombre;
    QStringList argumentos;
    const char* dicho;
    // A screenshot of a file that cannot be shown still pictures the window, and ends with 1.
    int salida;
};

class ArchivoEnLineaDeOrdenes : public testing::TestWithParam<CasoArchivo> {};

TEST_P(ArchivoEnLineaDeOrdenes, OpensTheFileAsTheDesktopAsked)
{
    QTemporaryDir carpeta;
    const QString faro = QStringLiteral(KOLMA_SOURCE_DIR "/samples/faro/faro.kolma");
    QStringList argumentos{QStringLiteral("--screenshot"), carpeta.filePath(QStringLiteral("a.png")),
                           QStringLiteral("--data"),       carpeta.path(),
                           QStringLiteral("--frames"),     QStringLiteral("30")};
    for (const QString& argumento : GetParam().argumentos)
        argumentos << (argumento == u"FARO"      ? faro
                       : argumento == u"PAQUETE" ? carpeta.filePath(QStringLiteral("b.kolmax"))
                                                 : argumento);
    const Corrida corrida = Corre(argumentos);
    EXPECT_EQ(corrida.salida, GetParam().salida) << corrida.errores.toStdString();
    EXPECT_TRUE(QFile::exists(carpeta.filePath(QStringLiteral("a.png"))));
    const QString registro = QString::fromUtf8(corrida.errores);
    EXPECT_TRUE(registro.contains(
        QString::fromUtf8(GetParam().dicho)
            .replace(QStringLiteral("FARO"), faro)
            .replace(QStringLiteral("PAQUETE"), carpeta.filePath(QStringLiteral("b.kolmax")))))
        << registro.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ArchivoEnLineaDeOrdenes,
    testing::Values(
        // The start scene's background is fetched once the novel is read or loaded.
        CasoArchivo{
            "Read", {"FARO"}, "Loaded file file://" KOLMA_SOURCE_DIR "/samples/faro/img/harbour.png", 0},
        CasoArchivo{"Edit",
                    {"--edit", "FARO"},
                    "Loaded file file://" KOLMA_SOURCE_DIR "/samples/faro/img/harbour.png",
                    0},
        CasoArchivo{
            "EditAPackage", {"--edit", "PAQUETE"}, "Failed load PAQUETE: a package is read, not edited", 1},
        CasoArchivo{"ReadAMissingFile", {"PAQUETE"}, "Refused package PAQUETE: ", 1}),
    [](const testing::TestParamInfo<CasoArchivo>& info) { return std::string(info.param.nombre); });

// A novel of one scene whose title and dialogue are `texto`, built by kolma-cli from its Novel
// JSON into the folder.
QString EscribeNovela(const QTemporaryDir& carpeta, const QString& nombre, const QString& texto)
{
    const QString json = carpeta.filePath(nombre + QStringLiteral(".json"));
    const QString novela = carpeta.filePath(nombre + QStringLiteral(".kolma"));
    QFile archivo(json);
    EXPECT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(QStringLiteral(R"({"title": "Sea", "author": "Ana", "version": "1", "created": "2024-03-07",
        "id": "aa", "published": false, "protected": false, "start": 0, "scenes": [{"id": 0,
        "position": [300, 200], "activity": "narration", "narrator": "Ana", "title": "%1",
        "dialogue": "%1", "exits": []}]})")
                      .arg(texto)
                      .toUtf8());
    archivo.close();
    const Corrida construida =
        Corre(QStringLiteral("kolma-cli"), {QStringLiteral("build"), json, QStringLiteral("-o"), novela});
    EXPECT_EQ(construida.salida, 0) << construida.errores.toStdString();
    return novela;
}

// The picture of a screenshot of `argumentos` with the file given last; empty when none was
// written.
QByteArray Captura(const QTemporaryDir& carpeta, QStringList argumentos, const QString& archivo, int salida)
{
    const QString imagen = carpeta.filePath(QStringLiteral("captura.bmp"));
    QFile::remove(imagen);
    argumentos << QStringLiteral("--screenshot") << imagen << QStringLiteral("--data") << carpeta.path()
               << QStringLiteral("--frames") << QStringLiteral("1") << QStringLiteral("--pointer")
               << QStringLiteral("640x360") << archivo;
    const Corrida corrida = Corre(argumentos);
    EXPECT_EQ(corrida.salida, salida) << corrida.errores.toStdString();
    QFile leida(imagen);
    return leida.open(QIODevice::ReadOnly) ? leida.readAll() : QByteArray();
}

// A screenshot with a file waits for the frame that shows the file: the first scene read, or
// the editor's nodes. Two novels that differ only in their scene's texts picture apart even at
// the first frame; a file that cannot be shown is pictured as the window stands.
class AperturaEnCaptura : public testing::TestWithParam<const char*> {
protected:
    QStringList Modo() const
    {
        return QString::fromLatin1(GetParam()).isEmpty() ? QStringList() : QStringList{GetParam()};
    }
    QTemporaryDir carpeta;
};

TEST_P(AperturaEnCaptura, TheFirstFramePicturedShowsTheNovelLoaded)
{
    const QByteArray marea =
        Captura(carpeta, Modo(), EscribeNovela(carpeta, QStringLiteral("a"), QStringLiteral("The tide")), 0);
    const QByteArray faro = Captura(
        carpeta, Modo(),
        EscribeNovela(carpeta, QStringLiteral("b"), QStringLiteral("A lamp turns above the harbour")), 0);
    ASSERT_FALSE(marea.isEmpty());
    EXPECT_TRUE(marea != faro) << "the picture was taken before the novel showed";
}

TEST_P(AperturaEnCaptura, AMissingOrDamagedFileEndsWithOneAndAPicture)
{
    const QString danada = carpeta.filePath(QStringLiteral("damaged.kolma"));
    QFile archivo(danada);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write("not a novel\n\x01\x02 at all");
    archivo.close();
    for (const QString& ruta : {carpeta.filePath(QStringLiteral("missing.kolma")), danada})
        EXPECT_FALSE(Captura(carpeta, Modo(), ruta, 1).isEmpty()) << ruta.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modos, AperturaEnCaptura, testing::Values("", "--edit"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(*info.param ? "Edit" : "Read");
                         });

// The sample read to its second scene, the keeper's question, before the actions given; the
// picture of the window after them. A first press completes the line appearing, a second goes on.
QByteArray CapturaDeLectura(const QTemporaryDir& carpeta, const QStringList& acciones)
{
    QStringList argumentos{QStringLiteral("--press"), QStringLiteral("cerrarInformacion"),
                           QStringLiteral("--press"), QStringLiteral("cerrarAyudaSalida"),
                           QStringLiteral("--press"), QStringLiteral("opcionNarracion"),
                           QStringLiteral("--press"), QStringLiteral("opcionNarracion"),
                           QStringLiteral("--key"),   QStringLiteral("Return")};
    argumentos << acciones;
    return Captura(carpeta, argumentos, QStringLiteral(KOLMA_SOURCE_DIR "/samples/faro/faro.kolma"), 0);
}

QStringList Teclas(std::initializer_list<const char*> teclas)
{
    QStringList acciones;
    for (const char* tecla : teclas)
        acciones << QStringLiteral("--key") << QString::fromLatin1(tecla);
    return acciones;
}

// Keys typed before a screenshot reach what holds the keyboard as a keyboard's would: the letters
// of an answer go into the question's field and Return gives it, and L over the reading opens its
// history as the History button does.
TEST(TeclasEnCaptura, TypeAnAnswerAndOpenTheHistoryAsAReaderWould)
{
    QTemporaryDir carpeta;
    const QStringList respuesta = Teclas({"Shift+A", "N", "A", "Return"});
    const QByteArray conTecla = CapturaDeLectura(carpeta, respuesta + Teclas({"L"}));
    const QByteArray conBoton = CapturaDeLectura(
        carpeta, respuesta + QStringList{QStringLiteral("--press"), QStringLiteral("historialLectura")});
    const QByteArray sinRespuesta =
        CapturaDeLectura(carpeta, Teclas({"Return"}) + QStringList{QStringLiteral("--press"),
                                                                   QStringLiteral("historialLectura")});
    ASSERT_FALSE(conTecla.isEmpty());
    EXPECT_TRUE(conTecla == conBoton) << "L did not open the history as its button does";
    EXPECT_TRUE(conBoton != sinRespuesta) << "the letters typed did not reach the answer";
}

} // namespace
