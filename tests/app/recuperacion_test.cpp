// The recovery copy on the real main screen: written a moment after a change; this run's copy
// taken away by a save or by throwing the changes away, and by nothing else; kept when a run
// ends with its work unsaved or is killed; a copy left by an ended run offered with its title
// and time until the author throws it away, or restores it and saves.
#include "app/recuperacion.h"

#include "app/filacopiadejada.h"
#include "app/inicio.h"
#include "document/tablaescena.h"
#include "document/tablanovela.h"
#include "document/textonovela.h"
#include "editor/editornovela.h"
#include "editor/escena.h"
#include "editor/opciones.h"
#include "platform/engine/input.h"
#include "tests/app/pantalla.h"
#include "tests/support/corrida.h"
#include "tests/support/printers.h"
#include "tests/support/proceso_hijo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMetaObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

QByteArray Bytes(const QString& ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

class RecuperacionTest : public Pantalla {
protected:
    void SetUp() override
    {
        Pantalla::SetUp();
        Carga();
    }

    EditorNovela& Editor() const { return *Control().editor; }
    // The key the screen reads from its configuration, also while no screen is loaded.
    QString Llave() const
    {
        return Documento::TextoNovela::Llave(configuracion.text(QStringLiteral("llave1")), QString(),
                                             configuracion.text(QStringLiteral("llave2")));
    }
    // This run's copy.
    bool HayCopia() const
    {
        return QFile::exists(Control().Partes().edicion.Recuperaciones().RutasPropias().copia);
    }
    // The files of the data folder that match a name pattern.
    QStringList Archivos(const QString& patron) const
    {
        return QDir(datos.path()).entryList({patron}, QDir::Files, QDir::Name);
    }
    QStringList Copias() const
    {
        return Archivos(Recuperacion::prefijo + u'*' + Recuperacion::extensionCopia);
    }
    // Lets `segundos` of application time pass, then waits for a copy being written: the
    // writing runs beside the frames, and a test must not race it.
    void Pasa(double segundos)
    {
        Paso(segundos);
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            Control().Partes().edicion.Recuperaciones().Espera();
            Paso();
        }
        Control().Partes().edicion.Recuperaciones().Espera();
    }

    void Edita()
    {
        Pulsa(QStringLiteral("botonEditar"));
        Paso();
    }
    // Saves the novel through the file panel at ruta.
    void Guarda(const QString& ruta)
    {
        Pulsa(QStringLiteral("menuGuardar"));
        auto* campo = Objeto<QLineEdit>(QStringLiteral("rutaArchivo"));
        ASSERT_NE(campo, nullptr);
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Delete);
        QTest::keyClicks(campo, ruta);
        Pulsa(QStringLiteral("aceptarArchivo"));
        Pasa(1.5);
    }
    // The scene titles a copy holds, in order; none when it does not read.
    std::optional<QStringList> TitulosDe(const QString& ruta) const
    {
        const Documento::LecturaNovela lectura =
            Documento::TextoNovela::Lee(QString::fromUtf8(Bytes(ruta)), Llave());
        const Quelt::Lista* escenas =
            lectura.tabla ? (*lectura.tabla)[Documento::TablaNovela::escenas].lista() : nullptr;
        if (!escenas)
            return std::nullopt;
        QStringList titulos;
        for (const Quelt::Valor& escena : *escenas) {
            const Quelt::Tabla* tabla = escena.tabla();
            const QString* titulo = tabla ? (*tabla)[Documento::TablaEscena::titulo].texto() : nullptr;
            titulos << (titulo ? *titulo : QString());
        }
        return titulos;
    }
    std::optional<QStringList> TitulosDeLaCopia() const
    {
        return TitulosDe(Control().Partes().edicion.Recuperaciones().RutasPropias().copia);
    }

    // The rows a list of copies left shows: on the start screen (copiasDejadas) or in the panel
    // shown as an edit begins (copiasOfrecidas); none while the list itself is hidden. The list
    // is asked, not the screen: the start screen's list keeps its rows while the editor shows.
    std::vector<FilaCopiaDejada*> Filas(const QString& lista) const
    {
        QWidget* contenedor = Objeto(lista);
        std::vector<FilaCopiaDejada*> filas;
        if (!contenedor || contenedor->isHidden())
            return filas;
        for (FilaCopiaDejada* fila : contenedor->findChildren<FilaCopiaDejada*>())
            if (!fila->widget().isHidden())
                filas.push_back(fila);
        return filas;
    }
    FilaCopiaDejada* FilaDe(const QString& lista, const QString& identidad) const
    {
        for (FilaCopiaDejada* fila : Filas(lista))
            if (fila->Identidad() == identidad)
                return fila;
        return nullptr;
    }
    // Presses a button of a row as a person would.
    static void PulsaEn(FilaCopiaDejada& fila, const char* boton)
    {
        auto* pulsado = fila.widget().findChild<QAbstractButton*>(QString::fromLatin1(boton));
        ASSERT_NE(pulsado, nullptr) << boton;
        pulsado->click();
    }
    // The identity of the run that wrote the copy file of that name.
    static QString IdentidadDe(const QString& copia)
    {
        return copia.mid(Recuperacion::prefijo.size(),
                         copia.size() - Recuperacion::prefijo.size() - Recuperacion::extensionCopia.size());
    }
    // The files a run writes beside its copy, by its identity.
    QStringList ArchivosDe(const QString& identidad) const
    {
        return Archivos(Recuperacion::prefijo + identidad + u'*');
    }
};

TEST_F(RecuperacionTest, AChangeIsInTheCopyWithinTwoSecondsAndTypingOnDoesNotPutItOff)
{
    Edita();
    CreaConTitulo(QStringLiteral("Faro"));
    EXPECT_FALSE(HayCopia());
    Pasa(1.0);
    EXPECT_EQ(TitulosDeLaCopia(), QStringList{QStringLiteral("Faro")});
    // Typing on, a key every half second: every change reaches the copy within two seconds.
    QString escrito = QStringLiteral("Faro");
    for (const QChar letra : QStringLiteral(" del norte")) {
        QTest::keyClicks(Editor().EscenaActual()->CampoEditado(CambioEdicion::Campo::titulo)->editor(),
                         QString(letra));
        escrito += letra;
        Paso(0.5);
    }
    Pasa(1.5);
    EXPECT_EQ(TitulosDeLaCopia(), QStringList{escrito});
}

class ReglaDeLaCopia;

// What the author does after a change has reached this run's copy, and whether the copy stays.
struct Accion {
    const char* nombre;
    std::function<void(ReglaDeLaCopia&)> hace;
    bool quedaCopia;
};

void PrintTo(const Accion& accion, std::ostream* salida)
{
    *salida << accion.nombre;
}

class ReglaDeLaCopia : public RecuperacionTest, public testing::WithParamInterface<Accion> {
public:
    using RecuperacionTest::Editor;
    using RecuperacionTest::Guarda;
    using RecuperacionTest::Pulsa;
    QTemporaryDir carpeta;
};

TEST_P(ReglaDeLaCopia, ASaveOrThrowingTheChangesAwayTakesTheCopyAwayAndNothingElseDoes)
{
    Edita();
    CreaConTitulo(QStringLiteral("Faro"));
    Pasa(1.5);
    ASSERT_EQ(TitulosDeLaCopia(), QStringList{QStringLiteral("Faro")});
    GetParam().hace(*this);
    Pasa(1.5);
    EXPECT_EQ(HayCopia(), GetParam().quedaCopia);
    // What stays is the work that was not saved.
    if (GetParam().quedaCopia)
        EXPECT_EQ(TitulosDeLaCopia(), QStringList{QStringLiteral("Faro")});
    else
        EXPECT_TRUE(Copias().isEmpty()) << Copias().join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Pasos, ReglaDeLaCopia,
    testing::Values(Accion{"RemovingTheLastScene",
                           [](ReglaDeLaCopia& regla) {
                               EditorNovela& editor = regla.Editor();
                               editor.EligeAccion(Opciones::quitando);
                               editor.AccionaEscena(editor.EscenaEn(1));
                           },
                           true},
                    Accion{"EmptyingTheEditor", [](ReglaDeLaCopia& regla) { regla.Editor().Limpia(); }, true},
                    Accion{"KeepingOnEditing",
                           [](ReglaDeLaCopia& regla) {
                               regla.Pulsa(QStringLiteral("menuCrear"));
                               regla.Pulsa(QStringLiteral("conservarCambios"));
                           },
                           true},
                    Accion{"ThrowingTheChangesAway",
                           [](ReglaDeLaCopia& regla) {
                               regla.Pulsa(QStringLiteral("menuCrear"));
                               regla.Pulsa(QStringLiteral("descartarCambios"));
                           },
                           false},
                    Accion{"Saving",
                           [](ReglaDeLaCopia& regla) {
                               regla.Guarda(regla.carpeta.filePath(QStringLiteral("faro.kolma")));
                               EXPECT_TRUE(
                                   QFile::exists(regla.carpeta.filePath(QStringLiteral("faro.kolma"))));
                               EXPECT_FALSE(regla.Editor().TieneCambiosSinGuardar());
                           },
                           false}),
    [](const testing::TestParamInfo<Accion>& accion) { return std::string(accion.param.nombre); });

TEST_F(RecuperacionTest, ACopyOfUnsavedWorkIsOfferedAtTheNextStartAndRestoredIntoTheEditor)
{
    Edita();
    CreaConTitulo(QStringLiteral("Faro"));
    Pasa(1.5);
    ASSERT_TRUE(HayCopia());
    const QString identidad =
        IdentidadDe(QFileInfo(Control().Partes().edicion.Recuperaciones().RutasPropias().copia).fileName());
    // The run ends with the work unsaved: its copy, record and lock file stay for the next start.
    pantalla.reset();
    Paso();
    EXPECT_EQ(ArchivosDe(identidad).size(), 3) << ArchivosDe(identidad).join(u' ').toStdString();

    Carga();
    FilaCopiaDejada* fila = FilaDe(QStringLiteral("copiasDejadas"), identidad);
    ASSERT_NE(fila, nullptr);
    EXPECT_EQ(fila->Titulo(), QStringLiteral("Untitled novel"));
    EXPECT_FALSE(fila->hora->text().isEmpty());
    PulsaEn(*fila, "restaurarCopia");
    Paso();
    EXPECT_EQ(Control().EstadoActual(), NovelasVisuales::editando);
    ASSERT_EQ(Editor().CuentaEscenas(), 1);
    EXPECT_EQ(Editor().EscenaEn(1)->Valores().titulo, QStringLiteral("Faro"));
    // Still unsaved: it is asked about before it goes, and its copy stays until it is saved.
    EXPECT_TRUE(Editor().TieneCambiosSinGuardar());
    Pasa(1.5);
    EXPECT_EQ(ArchivosDe(identidad).size(), 3);
    EXPECT_TRUE(Filas(QStringLiteral("copiasDejadas")).empty());
    const QTemporaryDir carpeta;
    Guarda(carpeta.filePath(QStringLiteral("faro.kolma")));
    EXPECT_TRUE(ArchivosDe(identidad).isEmpty()) << ArchivosDe(identidad).join(u' ').toStdString();
    EXPECT_TRUE(Copias().isEmpty());
}

// A copy of a novel that had a file comes back belonging there: saved over it, read again from
// it, and its pictures chosen from its folder, not from the data folder a new novel starts in.
TEST_F(RecuperacionTest, ARestoredCopyOfASavedNovelBelongsWhereThatNovelWas)
{
    const QTemporaryDir carpeta;
    const QString novela = carpeta.filePath(QStringLiteral("faro.kolma"));
    Edita();
    CreaConTitulo(QStringLiteral("Faro"));
    Guarda(novela);
    Escena* cambiada = CreaConTitulo(QStringLiteral("Muelle"));
    ASSERT_NE(cambiada, nullptr);
    Pasa(1.5);
    ASSERT_TRUE(HayCopia());
    const QString identidad =
        IdentidadDe(QFileInfo(Control().Partes().edicion.Recuperaciones().RutasPropias().copia).fileName());
    pantalla.reset();
    Paso();

    Carga();
    FilaCopiaDejada* fila = FilaDe(QStringLiteral("copiasDejadas"), identidad);
    ASSERT_NE(fila, nullptr);
    PulsaEn(*fila, "restaurarCopia");
    Paso();
    ASSERT_EQ(Editor().CuentaEscenas(), 2);
    EXPECT_EQ(Control().Partes().archivos.RutaNovela(), novela);
    Pulsa(QStringLiteral("menuGuardar"));
    auto* campo = Objeto<QLineEdit>(QStringLiteral("rutaArchivo"));
    ASSERT_NE(campo, nullptr);
    EXPECT_EQ(campo->text(), novela);
    Pulsa(QStringLiteral("cerrarArchivo"));
    Editor().AccionaEscena(Editor().EscenaEn(2));
    Paso();
    Control().Partes().actividad.CargaFondo();
    EXPECT_TRUE(campo->text().startsWith(carpeta.path())) << campo->text().toStdString();
}

TEST_F(RecuperacionTest, ARunThatEndsWithNothingUnsavedLeavesNothingBehind)
{
    Edita();
    CreaConTitulo(QStringLiteral("Faro"));
    Pasa(1.5);
    ASSERT_TRUE(HayCopia());
    Pulsa(QStringLiteral("menuCrear"));
    Pulsa(QStringLiteral("descartarCambios"));
    Paso();
    pantalla.reset();
    Paso();
    EXPECT_TRUE(Archivos(Recuperacion::prefijo + u'*').isEmpty())
        << Archivos(Recuperacion::prefijo + u'*').join(u' ').toStdString();
}

TEST_F(RecuperacionTest, AChangeNotYetInTheCopyIsWrittenWhenTheApplicationQuits)
{
    Edita();
    CreaConTitulo(QStringLiteral("Faro"));
    ASSERT_FALSE(HayCopia()) << "not due yet";
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
    EXPECT_EQ(TitulosDeLaCopia(), QStringList{QStringLiteral("Faro")});
}

TEST_F(RecuperacionTest, ACopyWithoutTheMarkOfARunningEditorIsNotOffered)
{
    Edita();
    CreaConTitulo(QStringLiteral("Faro"));
    Pasa(1.5);
    const QString marca = Control().Partes().edicion.Recuperaciones().RutasPropias().marca;
    pantalla.reset();
    Paso();
    ASSERT_EQ(Copias().size(), 1);
    ASSERT_TRUE(QFile::remove(marca));
    Carga();
    EXPECT_TRUE(Filas(QStringLiteral("copiasDejadas")).empty());
}

// A failed write of the copy, on a disk that takes no file beyond a few kilobytes: it is logged,
// and the copy and record written before stay whole.
TEST_F(RecuperacionTest, ACopyThatCannotBeWrittenLeavesTheEarlierCopyWhole)
{
    pantalla.reset();
    const int salida = CorreEnHijo({.bytesPorArchivo = 16 * 1024}, [llave = Llave()] {
        Recuperacion recuperacion;
        QString relleno;
        recuperacion.PoneFuente({
            .toma = [&relleno](const QString&) -> std::optional<EscritoNovela> {
                Documento::CabeceraNovela cabecera;
                cabecera.titulo = QStringLiteral("Faro");
                return EscritoNovela{Quelt::Valor(Quelt::Tabla{{QStringLiteral("relleno"), relleno}}),
                                     cabecera, Documento::FirmaNovela{}};
            },
            .llave = llave,
        });
        recuperacion.Empieza();
        const auto escribe = [&recuperacion](double ahora) {
            recuperacion.Anota(ahora);
            recuperacion.Actualiza(ahora + Recuperacion::retraso);
            recuperacion.Espera();
        };
        escribe(0);
        const QByteArray copia = Bytes(recuperacion.RutasPropias().copia);
        const QByteArray registro = Bytes(recuperacion.RutasPropias().registro);
        if (copia.isEmpty() || registro.isEmpty())
            return 1;
        platform::Log::clear();
        relleno = QString(64 * 1024, u'x');
        escribe(10);
        if (!platform::Log::messages().join(u'\n').contains(QStringLiteral("Failed recovery copy")))
            return 2;
        return Bytes(recuperacion.RutasPropias().copia) == copia &&
                       Bytes(recuperacion.RutasPropias().registro) == registro
                   ? 0
                   : 3;
    });
    EXPECT_EQ(salida, 0) << "1: nothing written first, 2: no failure logged, 3: the earlier copy changed";
}

// Runs of the real application on the test's data folder, killed while they edit; the main
// screen here is loaded only after the kill, so the copies left are theirs.
class CorridaMatada : public RecuperacionTest {
protected:
    void SetUp() override { Pantalla::SetUp(); }

    // The runs' environment: no display, and a configuration folder of their own.
    QProcessEnvironment Entorno() const
    {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (const char* nombre : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            variables.remove(QString::fromLatin1(nombre));
        variables.insert(QStringLiteral("XDG_CONFIG_HOME"), configuracionCorridas.path());
        return variables;
    }
    // A run that makes a scene on the canvas (after `antes`), then goes on for frames enough to
    // write its copy many times over; it is killed long before its picture would be taken.
    std::unique_ptr<QProcess> Arranca(const QStringList& antes)
    {
        auto corrida = std::make_unique<QProcess>();
        corrida->setProcessEnvironment(Entorno());
        corrida->start(QStringLiteral(KOLMA_BINARY_DIR "/bin/kolma"),
                       QStringList{QStringLiteral("--screenshot"),
                                   datos.filePath(QStringLiteral("nunca.png")), QStringLiteral("--data"),
                                   datos.path(), QStringLiteral("--frames"), QStringLiteral("1000000")} +
                           antes +
                           QStringList{QStringLiteral("--press"), QStringLiteral("cerrarInformacion"),
                                       QStringLiteral("--press"), QStringLiteral("crear"),
                                       QStringLiteral("--tap"), QStringLiteral("300x250")});
        EXPECT_TRUE(corrida->waitForStarted());
        return corrida;
    }
    // Kills every run once the data folder holds `copias` copies.
    void MataCuandoHaya(const std::vector<QProcess*>& corridas, qsizetype copias)
    {
        const QDeadlineTimer plazo(60000);
        const auto vivas = [&] {
            return std::all_of(corridas.begin(), corridas.end(),
                               [](QProcess* corrida) { return corrida->state() == QProcess::Running; });
        };
        // A copy counts with its record, which is written just after it.
        const auto escritas = [&] {
            return Copias().size() >= copias &&
                   Archivos(Recuperacion::prefijo + u'*' + Recuperacion::extensionRegistro).size() >= copias;
        };
        while (!escritas() && !plazo.hasExpired() && vivas())
            corridas.front()->waitForFinished(20);
        for (QProcess* corrida : corridas)
            ASSERT_EQ(corrida->state(), QProcess::Running) << corrida->readAllStandardError().toStdString();
        ASSERT_EQ(Copias().size(), copias) << "the runs wrote no copy";
        for (QProcess* corrida : corridas) {
            corrida->kill();
            ASSERT_TRUE(corrida->waitForFinished(10000));
            ASSERT_EQ(corrida->exitStatus(), QProcess::CrashExit);
        }
    }
    // A novel file made by the command-line companion, with a title and one scene.
    QString Novela(const QString& titulo)
    {
        const QString json = novelas.filePath(titulo + QStringLiteral(".json"));
        QFile texto(json);
        EXPECT_TRUE(texto.open(QIODevice::WriteOnly));
        texto.write(QStringLiteral("{\"title\": \"%1\", \"start\": 0, \"scenes\": [{\"id\": 0, \"position\": "
                                   "[0.0, 0.0], \"activity\": \"narration\", \"title\": \"Shore\"}]}")
                        .arg(titulo)
                        .toUtf8());
        texto.close();
        const QString ruta = novelas.filePath(titulo + QStringLiteral(".kolma"));
        const Corrida hecha =
            Corre(QStringLiteral("kolma-cli"), {QStringLiteral("build"), json, QStringLiteral("-o"), ruta},
                  {}, Entorno());
        EXPECT_EQ(hecha.salida, 0) << hecha.errores.toStdString();
        return ruta;
    }

    QTemporaryDir configuracionCorridas;
    QTemporaryDir novelas;
};

TEST_F(CorridaMatada, ItsCopyOutlivesNewWorkLoadsAFailedRestoreAndOtherRunsUntilItIsRestoredAndSaved)
{
    const QString sea = Novela(QStringLiteral("Sea"));
    const std::unique_ptr<QProcess> matada =
        Arranca({QStringLiteral("--press"), QStringLiteral("botonEditar")});
    MataCuandoHaya({matada.get()}, 1);
    const QString copia = datos.filePath(Copias().front());
    const QString identidad = IdentidadDe(Copias().front());
    const QByteArray bytes = Bytes(copia);
    const auto intacta = [&] {
        return Bytes(copia) == bytes && FilaDe(QStringLiteral("copiasDejadas"), identidad);
    };

    Carga();
    ASSERT_NE(FilaDe(QStringLiteral("copiasDejadas"), identidad), nullptr);
    // "Write a novel" offers it again; kept for later, new work goes into a copy of its own.
    Edita();
    ASSERT_NE(FilaDe(QStringLiteral("copiasOfrecidas"), identidad), nullptr);
    Pulsa(QStringLiteral("posponerCopias"));
    EXPECT_FALSE(Objeto(QStringLiteral("ofertaCopias"))->isVisible());
    CreaConTitulo(QStringLiteral("Faro"));
    Pasa(1.5);
    EXPECT_TRUE(HayCopia());
    EXPECT_EQ(Copias().size(), 2);
    EXPECT_TRUE(intacta());
    // Opening a file to edit, as `kolma --edit FILE` does, after throwing the new work away.
    Pulsa(QStringLiteral("menuVolver"));
    Pulsa(QStringLiteral("descartarCambios"));
    Control().Partes().archivos.EditaArchivo(sea);
    for (int cuadro = 0; cuadro < 5; ++cuadro)
        Paso();
    ASSERT_EQ(Editor().LeeCabecera(&Documento::CabeceraNovela::titulo), QStringLiteral("Sea"));
    EXPECT_NE(FilaDe(QStringLiteral("copiasOfrecidas"), identidad), nullptr);
    EXPECT_TRUE(intacta());
    // A restore under another key fails, says so on its row, and keeps the copy.
    const AjustesAplicacion ajustes = Control().Ajustes();
    AjustesAplicacion otros = ajustes;
    otros.llave1 = QStringLiteral("OTRALLAVEDE16BYT");
    Control().PoneAjustes(otros);
    PulsaEn(*FilaDe(QStringLiteral("copiasOfrecidas"), identidad), "restaurarCopia");
    Paso();
    Control().PoneAjustes(ajustes);
    EXPECT_TRUE(FilaDe(QStringLiteral("copiasOfrecidas"), identidad)->aviso->isVisible());
    EXPECT_EQ(Editor().LeeCabecera(&Documento::CabeceraNovela::titulo), QStringLiteral("Sea"));
    EXPECT_TRUE(intacta());
    Pulsa(QStringLiteral("posponerCopias"));
    // A second run reads a novel into its editor and ends.
    const Corrida otra = Corre(QStringLiteral("kolma"),
                               {QStringLiteral("--screenshot"), datos.filePath(QStringLiteral("otra.png")),
                                QStringLiteral("--data"), datos.path(), QStringLiteral("--edit"), sea},
                               {}, Entorno());
    EXPECT_EQ(otra.salida, 0) << otra.errores.toStdString();
    EXPECT_TRUE(intacta());
    // Throwing this run's changes away takes only this run's copy.
    CreaConTitulo(QStringLiteral("Muelle"));
    Pasa(1.5);
    ASSERT_TRUE(HayCopia());
    Pulsa(QStringLiteral("menuVolver"));
    Pulsa(QStringLiteral("descartarCambios"));
    Paso();
    EXPECT_FALSE(HayCopia());
    EXPECT_EQ(Copias(), QStringList{QFileInfo(copia).fileName()});
    EXPECT_TRUE(intacta());
    // Restored and saved, it goes.
    PulsaEn(*FilaDe(QStringLiteral("copiasDejadas"), identidad), "restaurarCopia");
    Paso();
    ASSERT_EQ(Editor().CuentaEscenas(), 1);
    EXPECT_TRUE(Editor().TieneCambiosSinGuardar());
    EXPECT_TRUE(QFile::exists(copia));
    Guarda(novelas.filePath(QStringLiteral("rescatada.kolma")));
    EXPECT_TRUE(ArchivosDe(identidad).isEmpty()) << ArchivosDe(identidad).join(u' ').toStdString();
    EXPECT_TRUE(Filas(QStringLiteral("copiasDejadas")).empty());
}

TEST_F(CorridaMatada, ACopyWhoseRunDiedBeforeItsRecordIsOfferedUnderTheNovelsOwnTitle)
{
    const std::unique_ptr<QProcess> matada =
        Arranca({QStringLiteral("--edit"), Novela(QStringLiteral("Sea"))});
    MataCuandoHaya({matada.get()}, 1);
    // What a run killed between writing its copy and its record leaves.
    const QString identidad = IdentidadDe(Copias().front());
    ASSERT_TRUE(
        QFile::remove(datos.filePath(Recuperacion::prefijo + identidad + Recuperacion::extensionRegistro)));

    Carga();
    const FilaCopiaDejada* fila = FilaDe(QStringLiteral("copiasDejadas"), identidad);
    ASSERT_NE(fila, nullptr);
    EXPECT_EQ(fila->Titulo(), QStringLiteral("Sea"));
}

TEST_F(CorridaMatada, TwoRunsKilledAtOnceAndTheCopyOfAnEarlierVersionAreAllOffered)
{
    const QString sea = Novela(QStringLiteral("Sea"));
    const std::unique_ptr<QProcess> nueva =
        Arranca({QStringLiteral("--press"), QStringLiteral("botonEditar")});
    const std::unique_ptr<QProcess> editada = Arranca({QStringLiteral("--edit"), sea});
    const QString deLaNueva = Recuperacion::prefijo + QString::number(nueva->processId()) + u'-';
    MataCuandoHaya({nueva.get(), editada.get()}, 2);
    const QStringList suyas = Copias().filter(deLaNueva);
    ASSERT_EQ(suyas.size(), 1);
    // What earlier versions of the program left: one copy beside the mark of a running editor.
    ASSERT_TRUE(QFile::copy(datos.filePath(suyas.front()), datos.filePath(Recuperacion::archivoAntiguo)));
    QFile marca(datos.filePath(Recuperacion::marcaAntigua));
    ASSERT_TRUE(marca.open(QIODevice::WriteOnly));
    marca.close();

    Carga();
    const std::vector<FilaCopiaDejada*> filas = Filas(QStringLiteral("copiasDejadas"));
    ASSERT_EQ(filas.size(), 3u);
    QStringList titulos;
    for (const FilaCopiaDejada* fila : filas)
        titulos << fila->Titulo();
    titulos.sort();
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Sea"), QStringLiteral("Untitled novel"),
                                    QStringLiteral("Untitled novel")}));
    // The earlier version's copy is thrown away with its mark.
    ASSERT_NE(FilaDe(QStringLiteral("copiasDejadas"), QString()), nullptr);
    PulsaEn(*FilaDe(QStringLiteral("copiasDejadas"), QString()), "descartarCopia");
    EXPECT_FALSE(QFile::exists(datos.filePath(Recuperacion::archivoAntiguo)));
    EXPECT_FALSE(QFile::exists(datos.filePath(Recuperacion::marcaAntigua)));
    EXPECT_EQ(Filas(QStringLiteral("copiasDejadas")).size(), 2u);
    // The edited novel's copy restores into the editor, and Save offers the novel's own path.
    FilaCopiaDejada* deSea = nullptr;
    for (FilaCopiaDejada* fila : Filas(QStringLiteral("copiasDejadas")))
        if (fila->Titulo() == QStringLiteral("Sea"))
            deSea = fila;
    ASSERT_NE(deSea, nullptr);
    PulsaEn(*deSea, "restaurarCopia");
    Paso();
    EXPECT_EQ(Editor().CuentaEscenas(), 2);
    Pulsa(QStringLiteral("menuGuardar"));
    EXPECT_EQ(Objeto<QLineEdit>(QStringLiteral("rutaArchivo"))->text(), sea);
}

} // namespace
