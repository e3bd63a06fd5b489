// Feeds the editor's loading of a novel table with tables of every shape. A table of three
// connected scenes is the start; the first bytes pick a key of the novel table or of one scene
// table, and the rest, read as a serialized value, takes its place (or the key goes when the rest
// reads as nothing). Whatever loads must hold every scene and take back and load again alike;
// whatever does not must leave no scene behind.
#include "document/serializacion.h"
#include "document/tablaescena.h"
#include "document/tablanovela.h"
#include "tests/editor/editor_panel.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using Documento::TablaEscena;
using Documento::TablaNovela;
using Quelt::Lista;
using Quelt::Tabla;
using Quelt::Valor;

const QString ruta = QStringLiteral("/tmp/fuzz/tale.kolma");
constexpr int cuentaEscenas = 3;

void Comprueba(bool cierto)
{
    if (!cierto)
        __builtin_trap();
}

Tabla Escena(qint32 identidad)
{
    Lista siguientes;
    Lista etiquetas;
    for (qint32 salida = 0; salida < TablaEscena::salidas; ++salida) {
        siguientes.emplace_back((identidad + salida + 1) % cuentaEscenas);
        etiquetas.emplace_back(salida % 2 ? Valor(QStringLiteral("Go")) : Valor());
    }
    return Tabla{{TablaEscena::identidad, identidad},
                 {TablaEscena::posicion, Lista{Valor(10.0f * float(identidad)), Valor(-5.0f)}},
                 {TablaEscena::actividad, identidad % 4},
                 {TablaEscena::titulo, QStringLiteral("Scene")},
                 {TablaEscena::nombre, QStringLiteral("Ana")},
                 {TablaEscena::dialogo, QStringLiteral("Hello %name%")},
                 {TablaEscena::aleatorizandoSeleccion, false},
                 {TablaEscena::variablePregunta, QStringLiteral("name")},
                 {TablaEscena::rutaImagen, QStringLiteral("img/sea.png")},
                 {TablaEscena::rutaSonido, Valor()},
                 {TablaEscena::retrasoSonido, 0.5f},
                 {TablaEscena::ciclandoSonido, true},
                 {TablaEscena::siguientes, std::move(siguientes)},
                 {TablaEscena::etiquetas, std::move(etiquetas)}};
}

Tabla Novela()
{
    Lista escenas;
    for (qint32 identidad = 0; identidad < cuentaEscenas; ++identidad)
        escenas.emplace_back(Escena(identidad));
    return Tabla{{TablaNovela::version, TablaNovela::versionNovela},
                 {TablaNovela::publicada, false},
                 {TablaNovela::escenas, std::move(escenas)},
                 {TablaNovela::escenaInicio, 1}};
}

EditorPanel* panel = nullptr;

} // namespace

// The font library keeps what it allocates for the first text drawn until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

// The screen description's resources, declared outside the C-linkage entry points below.
static void IniciaPantallas()
{
    Q_INIT_RESOURCE(screens);
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Both stay to the end of the process: Qt cannot take down windows once its own statics went.
    new QApplication(*argc, *argv);
    IniciaPantallas();
    panel = new EditorPanel(1280, 720);
    Comprueba(panel->errores.isEmpty());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t cantidad)
{
    if (cantidad < 2)
        return 0;
    Tabla novela = Novela();
    // 0 names the novel table, 1 to 3 a scene table.
    const int donde = datos[0] % (cuentaEscenas + 1);
    Tabla& tabla =
        donde == 0 ? novela : *(*novela[TablaNovela::escenas].lista())[std::size_t(donde - 1)].tabla();
    const Valor clave = tabla.at(datos[1] % tabla.size()).clave;
    const QString resto =
        QString::fromUtf8(reinterpret_cast<const char*>(datos + 2), qsizetype(cantidad - 2));
    qsizetype indice = 0;
    if (std::optional<Valor> valor = Quelt::Serializacion::ObjetoTexto(resto, indice))
        tabla.Pon(clave, std::move(*valor));
    else
        tabla.Quita(clave);

    EditorNovela& editor = *panel->editor;
    editor.Limpia();
    if (!editor.PoneDatos(&novela, ruta)) {
        Comprueba(editor.CuentaEscenas() == 0 && !editor.escenaInicio);
        return 0;
    }
    const std::optional<Tabla> tomada = editor.TomaDatos(ruta, false, nullptr);
    if (!tomada)
        return 0;
    editor.Limpia();
    Comprueba(editor.PoneDatos(&*tomada, ruta));
    const std::optional<Tabla> otra = editor.TomaDatos(ruta, false, nullptr);
    Comprueba(otra && *otra == *tomada);
    editor.Limpia();
    EditorPanel::paso();
    return 0;
}
