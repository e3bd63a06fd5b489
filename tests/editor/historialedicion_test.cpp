/*
 * Drives the editor's undo history with key presses and editor calls, and compares whole-graph
 * snapshots before and after. The fixture builds a chain of three scenes and sets a start scene
 * without leaving a step in the history, so a test can count the steps its own changes add. A
 * table of author changes runs through one shared undo and redo check. Separate tests cover
 * identities that survive removal, how typing is split into steps, the bound on kept steps, and
 * emptying the novel.
 */
#include "editor/historialedicion.h"

#include "editor/escena.h"
#include "tests/editor/editor_fixture.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace {

// The whole graph as an author sees it: every scene's values, place and exits, the start
// scene and where the canvas stands.
struct Grafo {
    std::vector<Documento::DatosEscena> escenas;
    // -1 stands for a graph with no start scene.
    qint32 inicio = -1;
    QPointF lienzo;
    // The vector compares element by element, so two snapshots are equal only if their scenes come
    // in the same order; Estado sorts them for this.
    bool operator==(const Grafo&) const = default;
};

class HistorialEdicionTest : public EditorFixture {
public:
    // The table of changes below reaches the editor as the author's hand does.
    using EditorFixture::editor;
    using EditorFixture::opciones;

    void SetUp() override
    {
        EditorFixture::SetUp();
        a = CreaEn({300, 200});
        b = CreaEn({600, 200});
        c = CreaEn({900, 400});
        // a -> b on exit 0, b -> c on exit 1; b is the start scene.
        a->Conecta(0, b);
        b->Conecta(1, c);
        editor->PoneEscenaInicio(b);
        paso();
    }

    Grafo Estado() const
    {
        Grafo grafo;
        grafo.escenas = editor->Modelo().Escenas();
        // Undoing a removal may put the scene at another place in the list. Sorted by identity,
        // such a difference does not count as a change.
        std::ranges::sort(grafo.escenas, {}, &Documento::DatosEscena::identidad);
        // The identity is kept and not the pointer, since a scene that is removed and undone comes
        // back as another object.
        grafo.inicio = editor->EscenaInicio() ? editor->EscenaInicio()->Identidad() : -1;
        grafo.lienzo = editor->Lienzo()->pan();
        return grafo;
    }

    void Tecla(Qt::Key tecla, Qt::KeyboardModifiers teclas)
    {
        QTest::keyClick(montaje->panel.get(), tecla, teclas);
        paso();
    }
    void Deshaz() { Tecla(Qt::Key_Z, Qt::ControlModifier); }

    // Connects as the author does, so the change enters the history, unlike the direct Conecta
    // calls on scenes in SetUp. The exit is chosen first, then the first scene acted on is the
    // source and the second the destination. The action goes back to editing so that later calls
    // do not start another connection.
    void Conecta(Escena* fuente, Escena* destino, int salida)
    {
        editor->PoneSalidaConexion(salida);
        opciones->EligeAccion(Opciones::conectando);
        editor->AccionaEscena(fuente);
        editor->AccionaEscena(destino);
        opciones->EligeAccion(Opciones::editando);
    }

    Escena* a = nullptr;
    Escena* b = nullptr;
    Escena* c = nullptr;
};

// One row of the table. The change it makes must alter the graph and add exactly one step, however
// many calls it takes.
struct CambioDeAutor {
    const char* nombre;
    std::function<void(HistorialEdicionTest&)> hace;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// in place of its raw bytes.
void PrintTo(const CambioDeAutor& cambio, std::ostream* salida)
{
    *salida << cambio.nombre;
}

class CadaCambio : public HistorialEdicionTest, public testing::WithParamInterface<CambioDeAutor> {};

TEST_P(CadaCambio, CtrlZUndoesItAndCtrlShiftZOrCtrlYRedoesItAsOneStep)
{
    const Grafo antes = Estado();
    GetParam().hace(*this);
    paso();
    const Grafo despues = Estado();
    // Without this, a change that did nothing would pass the undo comparisons below.
    ASSERT_NE(despues, antes);
    EXPECT_EQ(editor->Historial().CuentaHechos(), 1u);

    Deshaz();
    EXPECT_EQ(Estado(), antes);
    Tecla(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Estado(), despues);
    Deshaz();
    EXPECT_EQ(Estado(), antes);
    Tecla(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Estado(), despues);
    // Nothing further to redo; undoing past the first step changes nothing.
    Tecla(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Estado(), despues);
    // The first undo takes back the change; the second meets an empty history and must leave the
    // graph alone.
    Deshaz();
    Deshaz();
    EXPECT_EQ(Estado(), antes);
}

const CambioDeAutor cambiosDeAutor[] = {
    {"create",
     [](HistorialEdicionTest& t) {
         // AccionaLienzo takes no position, so the pointer is placed before the call.
         t.opciones->EligeAccion(Opciones::creando);
         platform::Input::instance().set_pointer({500, 500});
         t.editor->AccionaLienzo();
     }},
    {"remove a scene with exits in and out that is the start",
     [](HistorialEdicionTest& t) {
         // Undo has to restore the link from a, the link to c and the start mark together with the
         // scene.
         t.opciones->EligeAccion(Opciones::quitando);
         t.editor->AccionaEscena(t.b);
     }},
    {"connect", [](HistorialEdicionTest& t) { t.Conecta(t.c, t.a, 4); }},
    {"relink an exit", [](HistorialEdicionTest& t) { t.Conecta(t.a, t.c, 0); }},
    {"disconnect",
     [](HistorialEdicionTest& t) {
         // Acting twice on the same scene, as source and as destination, clears the chosen exit;
         // here exit 0, which led to b.
         t.editor->PoneSalidaConexion(0);
         t.opciones->EligeAccion(Opciones::conectando);
         t.editor->AccionaEscena(t.a);
         t.editor->AccionaEscena(t.a);
     }},
    {"drag a node",
     [](HistorialEdicionTest& t) {
         // Two moves within one drag still make one step.
         t.c->EmpiezaArrastre({900, 400});
         t.c->Arrastra({950, 420});
         t.c->Arrastra({1000, 450});
     }},
    {"pan the canvas",
     [](HistorialEdicionTest& t) {
         t.editor->EmpiezaArrastre({100, 600});
         t.editor->Arrastra({150, 600});
         t.editor->Arrastra({200, 650});
     }},
    {"start scene",
     [](HistorialEdicionTest& t) {
         t.editor->EditaEscena(t.c);
         t.c->BotonInicio()->click();
     }},
    {"type into a field",
     [](HistorialEdicionTest& t) {
         t.editor->EditaEscena(t.a);
         // Seven characters typed in a row count as one step.
         QTest::keyClicks(t.a->CampoEditado(CambioEdicion::Campo::dialogo)->editor(),
                          QStringLiteral("Llueve."));
     }},
    {"activity, picture and sound",
     [](HistorialEdicionTest& t) {
         // The setters are called on the scene itself; AnotaValores then records all four changes
         // as one step, measured against this earlier copy.
         const Documento::DatosEscena antes = t.a->Valores();
         t.a->PoneActividad(TipoActividad::eleccion);
         t.a->PoneEtiqueta(2, QStringLiteral("Huir"));
         t.a->PoneImagen(QStringLiteral("puerto.png"));
         t.a->PoneSonido(QStringLiteral("lluvia.ogg"));
         t.editor->AnotaValores(*t.a, antes);
     }},
};

INSTANTIATE_TEST_SUITE_P(, CadaCambio, testing::ValuesIn(cambiosDeAutor),
                         [](const testing::TestParamInfo<CambioDeAutor>& info) {
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so "drag a node" becomes "drag_a_node". Names that differ only in
                             // punctuation would collide.
                             std::string nombre;
                             for (const char* letra = info.param.nombre; *letra; ++letra)
                                 nombre += std::isalnum(static_cast<unsigned char>(*letra)) ? *letra : '_';
                             return nombre;
                         });

TEST_F(HistorialEdicionTest, ARemovedSceneComesBackWithItsIdentitySoLaterStepsStillFindIt)
{
    // Taken before the removal, because b must not be used afterwards.
    const qint32 identidadB = b->Identidad();
    editor->EditaEscena(b);
    QTest::keyClicks(b->CampoEditado(CambioEdicion::Campo::titulo)->editor(), QStringLiteral("Muelle"));
    editor->LiberaEscena();
    opciones->EligeAccion(Opciones::quitando);
    editor->AccionaEscena(b);
    paso();
    ASSERT_EQ(editor->EscenaDeIdentidad(identidadB), nullptr);
    Deshaz();
    Escena* vuelta = editor->EscenaDeIdentidad(identidadB);
    ASSERT_NE(vuelta, nullptr);
    EXPECT_EQ(vuelta->Valores().titulo, QStringLiteral("Muelle"));
    EXPECT_EQ(a->Siguiente(0), vuelta);
    EXPECT_EQ(vuelta->Siguiente(1), c);
    EXPECT_EQ(editor->EscenaInicio(), vuelta);
    // The title typed before the removal is undone on the scene made again.
    Deshaz();
    EXPECT_EQ(vuelta->Valores().titulo, QString());
    // A new scene does not take the identity back.
    opciones->EligeAccion(Opciones::creando);
    editor->AccionaLienzo();
    // EscenaEn counts from one, so this is the newest scene. SetUp gave c identidadB + 1, so the
    // next unused identity is identidadB + 2.
    EXPECT_EQ(editor->EscenaEn(editor->CuentaEscenas())->Identidad(), identidadB + 2);
}

TEST_F(HistorialEdicionTest, EachEditOfAFieldIsOneStepAndANewChangeDropsWhatWasUndone)
{
    editor->EditaEscena(a);
    QTest::keyClicks(a->CampoEditado(CambioEdicion::Campo::titulo)->editor(), QStringLiteral("Puerto"));
    QTest::keyClicks(a->CampoEditado(CambioEdicion::Campo::dialogo)->editor(), QStringLiteral("Niebla"));
    editor->LiberaEscena();
    editor->EditaEscena(a);
    QTest::keyClicks(a->CampoEditado(CambioEdicion::Campo::titulo)->editor(), QStringLiteral(" viejo"));
    // The steps are "Puerto", "Niebla" and " viejo": going to another field, or back to one,
    // starts a new step.
    EXPECT_EQ(editor->Historial().CuentaHechos(), 3u);
    // Pressed in the field itself, the key is the editor's, not the field's own undo.
    QTest::keyClick(a->CampoEditado(CambioEdicion::Campo::titulo)->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(a->Valores().titulo, QStringLiteral("Puerto"));
    EXPECT_EQ(editor->Historial().CuentaDeshechos(), 1u);
    Deshaz();
    EXPECT_EQ(a->Valores().dialogo, QString());
    EXPECT_EQ(a->Valores().titulo, QStringLiteral("Puerto"));
    // Typing after an undo starts a step of its own and leaves nothing to redo.
    QTest::keyClicks(a->CampoEditado(CambioEdicion::Campo::dialogo)->editor(), QStringLiteral("Sol"));
    // Two undone steps, " viejo" and "Niebla", were waiting for redo until this typing.
    EXPECT_EQ(editor->Historial().CuentaDeshechos(), 0u);
    Deshaz();
    EXPECT_EQ(a->Valores().dialogo, QString());
    EXPECT_EQ(a->Valores().titulo, QStringLiteral("Puerto"));
}

TEST_F(HistorialEdicionTest, TwoHundredStepsUndoBackToTheStart)
{
    const Grafo antes = Estado();
    constexpr int pasos = 210;
    // The loop variable hides the fixture's paso(), so the drags follow one another without it.
    // The first drag ends where it began; should it add no step, the spare undo finds nothing to
    // do.
    for (int paso = 0; paso < pasos; ++paso) {
        c->EmpiezaArrastre({900, 400});
        c->Arrastra({900.0 + paso, 400});
    }
    for (int paso = 0; paso < pasos; ++paso)
        editor->Deshace();
    EXPECT_EQ(Estado(), antes);
}

TEST(HistorialEdicion, KeepsTheNewestStepsUpToItsBound)
{
    HistorialEdicion historial;
    // Step n goes from n to n + 1, so its value before tells which step it is. With 20 more than
    // the bound, steps 0 to 19 are dropped.
    for (size_t paso = 0; paso < HistorialEdicion::limite + 20; ++paso)
        historial.Anota(CambioEdicion::Inicio{qint32(paso), qint32(paso + 1)});
    EXPECT_EQ(historial.CuentaHechos(), HistorialEdicion::limite);
    std::optional<CambioEdicion::Cambio> ultimo;
    // Deshace gives an empty optional when nothing is left, so the last value held is the oldest
    // step kept, number 20.
    while (auto cambio = historial.Deshace())
        ultimo = cambio;
    ASSERT_TRUE(ultimo);
    EXPECT_EQ(std::get<CambioEdicion::Inicio>(*ultimo).antes, 20);
}

TEST_F(HistorialEdicionTest, ANewOrEmptiedNovelHasNothingToUndo)
{
    // The two lambdas have different types; wrapping both in std::function lets one list hold
    // them.
    for (const auto& empieza : {std::function<void()>([this] { editor->Limpia(); }),
                                std::function<void()>([this] { editor->Inicia(); })}) {
        Escena* uno = CreaEn({200, 500});
        Escena* otro = CreaEn({400, 500});
        Conecta(uno, otro, 3);
        // Makes sure there is something to forget, or the zero below would prove nothing.
        ASSERT_GT(editor->Historial().CuentaHechos(), 0u);
        empieza();
        paso();
        EXPECT_EQ(editor->Historial().CuentaHechos(), 0u);
        const Grafo antes = Estado();
        Deshaz();
        EXPECT_EQ(Estado(), antes);
    }
}

} // namespace
