/*
 * Writes small .ui files into a temporary folder, loads them through ScreenLoader and checks the
 * components that come out. The registry turns a widget's "component" property into a Panel or
 * Lista, whose bind names the fields, values, settings and handlers to be filled from the widget
 * tree, its properties and the configuration; wake comes with a finished load. Templates are
 * copied and bound by the same rules, and deferred contents wait until their panel is first shown
 * or prepared. A load gives back either a screen or one error text.
 */
#include "platform/engine/component.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/files/configuration.h"
#include "platform/screens/binder.h"
#include "platform/screens/deferred_contents.h"
#include "platform/screens/localization.h"
#include "platform/screens/screen_loader.h"
#include "tests/support/printers.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A panel with a label, a value, a setting and a handler that counts its argument.
struct Panel : Component {
    using Component::Component;
    // The names given here are the contract with the .ui files: a field is looked up by object
    // name, a value by property name, a setting by its key in the configuration and a handler by
    // the text of a button's "handler" property.
    void bind(Binder& binder) override
    {
        binder.field("etiqueta", etiqueta);
        // Optional because the majority of the screens here have no such widget; a required field
        // that is missing fails the whole load, as the MissingField case shows for etiqueta.
        binder.field("hermano", hermano, Presence::optional);
        binder.value("limite", limite);
        binder.value("nombre", nombre);
        binder.setting("llave1", llave);
        // Takes the button's argument, while the handler below takes none. Both kinds can be named
        // by the same button.
        binder.handler("Cuenta", [this](int argument) { argumentos.append(argument); });
        binder.handler("Panel.Toca", [this] { ++toques; });
    }
    // Leaves a mark so that tests can tell a woken component from one that still waits for its
    // contents.
    void wake() override { despierto = true; }
    QLabel* etiqueta = nullptr;
    Panel* hermano = nullptr;
    // A default other than 0, so a test can tell an untouched value from one that was overwritten
    // with nothing.
    int limite = 7;
    QString nombre = QStringLiteral("sin nombre");
    QString llave;
    QList<int> argumentos;
    int toques = 0;
    bool despierto = false;
};

// Builds one widget element. The four-argument form of arg fills the markers in a single pass, so
// a %1 inside the properties or children passes through untouched, which the template string in
// the Lista test relies on. Text is inserted without escaping, so callers must pass valid XML.
QString widget_xml(const QString& cls, const QString& name, const QString& properties,
                   const QString& children = {})
{
    return QStringLiteral("<widget class=\"%1\" name=\"%2\">%3%4</widget>")
        .arg(cls, name, properties, children);
}

// In Qt's .ui format stdset="0" marks a dynamic property, one without a setter in the widget
// class. The value is a string here, so giving text for a numeric property is how the failure
// cases provoke their errors.
QString dynamic(const QString& name, const QString& value)
{
    return QStringLiteral("<property name=\"%1\" stdset=\"0\"><string>%2</string></property>")
        .arg(name, value);
}

QString number(const QString& name, int value)
{
    return QStringLiteral("<property name=\"%1\" stdset=\"0\"><number>%2</number></property>")
        .arg(name)
        .arg(value);
}

QString ui(const QString& top)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ui version=\"4.0\">") + top +
           QStringLiteral("</ui>");
}

class ScreenLoaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The engine is a single instance for the whole process, so it is cleared before and after
        // each test. The screens are locals of the test bodies and are already gone when TearDown
        // runs.
        Engine::instance().reset();
        registry.add<Panel>(QStringLiteral("Panel"));
        loader.set_folder(folder.path());
        // Panel binds this key, so a screen loaded with this configuration finds "abc" in llave.
        configuration.define(QStringLiteral("llave1"), QStringLiteral("abc"));
    }
    void TearDown() override { Engine::instance().reset(); }

    void write(const QString& name, const QString& text)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    // A row: a panel with its label and a button that calls the row's own handler.
    void write_row()
    {
        write(
            QStringLiteral("fila.ui"),
            ui(widget_xml(QStringLiteral("QWidget"), QStringLiteral("fila"),
                          dynamic(QStringLiteral("component"), QStringLiteral("Panel")),
                          widget_xml(QStringLiteral("QLabel"), QStringLiteral("etiqueta"), {}) +
                              widget_xml(QStringLiteral("QPushButton"), QStringLiteral("tocar"),
                                         dynamic(QStringLiteral("handler"), QStringLiteral("Panel.Toca"))))));
    }

    QTemporaryDir folder;
    ComponentRegistry registry;
    Configuration configuration;
    // Declared last because it is given the registry and the configuration: it is constructed
    // after them and destroyed before them.
    ScreenLoader loader{registry, &configuration};
};

TEST_F(ScreenLoaderTest, MakesComponentsBindsTheirFieldsAndWiresButtonsWithArguments)
{
    write(QStringLiteral("pantalla.ui"),
          ui(widget_xml(
              QStringLiteral("QWidget"), QStringLiteral("raiz"),
              dynamic(QStringLiteral("component"), QStringLiteral("Panel")) +
                  number(QStringLiteral("limite"), 12) +
                  dynamic(QStringLiteral("nombre"), QStringLiteral("principal")),
              widget_xml(QStringLiteral("QLabel"), QStringLiteral("etiqueta"), {}) +
                  widget_xml(QStringLiteral("QPushButton"), QStringLiteral("uno"),
                             dynamic(QStringLiteral("handler"), QStringLiteral("Cuenta")) +
                                 number(QStringLiteral("argument"), 3)) +
                  widget_xml(QStringLiteral("QPushButton"), QStringLiteral("cero"),
                             dynamic(QStringLiteral("handler"), QStringLiteral("Cuenta"))) +
                  widget_xml(QStringLiteral("QPushButton"), QStringLiteral("ambos"),
                             dynamic(QStringLiteral("handler"), QStringLiteral("Panel.Toca, Cuenta")) +
                                 number(QStringLiteral("argument"), 5)))));
    auto screen = loader.load(QStringLiteral("pantalla.ui"));
    ASSERT_TRUE(screen) << screen.error().toStdString();
    auto* panel = (*screen)->findChild<Panel*>();
    ASSERT_NE(panel, nullptr);
    // The screen has not been shown, so waking belongs to loading and not to showing.
    EXPECT_TRUE(panel->despierto);
    EXPECT_EQ(panel->etiqueta, (*screen)->findChild<QLabel*>(QStringLiteral("etiqueta")));
    EXPECT_EQ(panel->hermano, nullptr);
    EXPECT_EQ(panel->limite, 12);
    EXPECT_EQ(panel->nombre, QStringLiteral("principal"));
    EXPECT_EQ(panel->llave, QStringLiteral("abc"));
    (*screen)->findChild<QPushButton*>(QStringLiteral("uno"))->click();
    (*screen)->findChild<QPushButton*>(QStringLiteral("cero"))->click();
    // The button "cero" has no "argument" property, so its handler receives 0.
    EXPECT_EQ(panel->argumentos, (QList<int>{3, 0}));
    // Several handlers, each called in order with the button's argument.
    (*screen)->findChild<QPushButton*>(QStringLiteral("ambos"))->click();
    EXPECT_EQ(panel->argumentos, (QList<int>{3, 0, 5}));
    // The handler list is split at the comma and the blank after it is dropped; otherwise the
    // second name would not be found. Panel.Toca takes no argument, so the 5 does not matter to
    // it.
    EXPECT_EQ(panel->toques, 1);
    EXPECT_TRUE(loader.handlers().contains(QStringLiteral("Cuenta")));
}

TEST_F(ScreenLoaderTest, AbsentValuesKeepTheDefaultsOfTheConstructor)
{
    write(QStringLiteral("pantalla.ui"),
          ui(widget_xml(QStringLiteral("QWidget"), QStringLiteral("raiz"),
                        dynamic(QStringLiteral("component"), QStringLiteral("Panel")),
                        widget_xml(QStringLiteral("QLabel"), QStringLiteral("etiqueta"), {}))));
    // The fixture's own loader would supply "abc" for the setting, so a loader without a
    // configuration is needed to see llave keep its empty default.
    ScreenLoader without_configuration(registry);
    without_configuration.set_folder(folder.path());
    auto screen = without_configuration.load(QStringLiteral("pantalla.ui"));
    ASSERT_TRUE(screen) << screen.error().toStdString();
    auto* panel = (*screen)->findChild<Panel*>();
    EXPECT_EQ(panel->limite, 7);
    EXPECT_EQ(panel->nombre, QStringLiteral("sin nombre"));
    EXPECT_TRUE(panel->llave.isEmpty());
}

// One broken screen: the XML put inside its root widget, further properties for the root's Panel,
// and the pieces of text that the error must contain.
struct Failure {
    const char* name;
    QString children;
    QString root_properties;
    QStringList expected;
};

class ScreenLoaderFailureTest : public ScreenLoaderTest, public testing::WithParamInterface<Failure> {};

// The root is a Panel in every case, so etiqueta is required throughout. The error has to name
// what a person needs to find the mistake, such as the file, the widget and the wrong value.
TEST_P(ScreenLoaderFailureTest, FailsTheWholeLoadWithOneClearMessage)
{
    const Failure& failure = GetParam();
    write(
        QStringLiteral("roto.ui"),
        ui(widget_xml(QStringLiteral("QWidget"), QStringLiteral("raiz"),
                      dynamic(QStringLiteral("component"), QStringLiteral("Panel")) + failure.root_properties,
                      failure.children)));
    auto screen = loader.load(QStringLiteral("roto.ui"));
    ASSERT_FALSE(screen);
    for (const QString& part : failure.expected)
        EXPECT_TRUE(screen.error().contains(part))
            << screen.error().toStdString() << " lacks " << part.toStdString();
    // A line break would mean that several messages were joined into one.
    EXPECT_FALSE(screen.error().contains(QStringLiteral("\n")));
}

// Each case breaks one thing. Apart from the first two, which are about etiqueta itself, the cases
// supply a proper QLabel of that name, as its absence would fail the load on its own account and
// hide the error under test.
INSTANTIATE_TEST_SUITE_P(
    Errors, ScreenLoaderFailureTest,
    testing::Values(Failure{"MissingField",
                            {},
                            {},
                            {QStringLiteral("roto.ui"), QStringLiteral("Panel"), QStringLiteral("etiqueta")}},
                    Failure{"FieldOfAnotherKind",
                            widget_xml(QStringLiteral("QPushButton"), QStringLiteral("etiqueta"), {}),
                            {},
                            {QStringLiteral("roto.ui"), QStringLiteral("Panel"), QStringLiteral("etiqueta"),
                             QStringLiteral("QPushButton")}},
                    Failure{"UnknownHandler",
                            widget_xml(QStringLiteral("QLabel"), QStringLiteral("etiqueta"), {}) +
                                widget_xml(QStringLiteral("QPushButton"), QStringLiteral("boton"),
                                           dynamic(QStringLiteral("handler"), QStringLiteral("Vuela"))),
                            {},
                            {QStringLiteral("roto.ui"), QStringLiteral("boton"), QStringLiteral("Vuela")}},
                    Failure{
                        "UnknownHandlerInAList",
                        widget_xml(QStringLiteral("QLabel"), QStringLiteral("etiqueta"), {}) +
                            widget_xml(QStringLiteral("QPushButton"), QStringLiteral("boton"),
                                       dynamic(QStringLiteral("handler"), QStringLiteral("Cuenta,Vuela"))),
                        {},
                        {QStringLiteral("roto.ui"), QStringLiteral("boton"), QStringLiteral("Vuela")}},
                    Failure{"ArgumentThatIsNoNumber",
                            widget_xml(QStringLiteral("QLabel"), QStringLiteral("etiqueta"), {}) +
                                widget_xml(QStringLiteral("QPushButton"), QStringLiteral("boton"),
                                           dynamic(QStringLiteral("handler"), QStringLiteral("Cuenta")) +
                                               dynamic(QStringLiteral("argument"), QStringLiteral("dos"))),
                            {},
                            {QStringLiteral("boton"), QStringLiteral("dos")}},
                    Failure{"UnknownComponent",
                            widget_xml(QStringLiteral("QLabel"), QStringLiteral("etiqueta"),
                                       dynamic(QStringLiteral("component"), QStringLiteral("Fantasma"))),
                            {},
                            {QStringLiteral("roto.ui"), QStringLiteral("Fantasma")}},
                    Failure{"ValueThatIsNoNumber",
                            widget_xml(QStringLiteral("QLabel"), QStringLiteral("etiqueta"), {}),
                            dynamic(QStringLiteral("limite"), QStringLiteral("mucho")),
                            {QStringLiteral("limite"), QStringLiteral("mucho")}},
                    Failure{"MissingTemplate",
                            widget_xml(QStringLiteral("QLabel"), QStringLiteral("etiqueta"), {}) +
                                widget_xml(QStringLiteral("QWidget"), QStringLiteral("hueco"),
                                           dynamic(QStringLiteral("template"), QStringLiteral("nada.ui"))),
                            {},
                            {QStringLiteral("nada.ui")}}),
    [](const testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

// Two panels each with a label of the same name, and a list of the screen's panels.
struct Lista : Component {
    using Component::Component;
    // The same container is listed twice with different element types: the first list takes the
    // Panel components of its children, the second the labels lying directly in it.
    void bind(Binder& binder) override
    {
        binder.list("paneles", paneles);
        binder.list("paneles", etiquetas_sueltas, Presence::optional);
        binder.field("etiqueta", etiqueta);
    }
    std::vector<Panel*> paneles;
    // Ends up with one entry, "suelta"; the labels inside the two panels lie a level deeper and
    // are not counted.
    std::vector<QLabel*> etiquetas_sueltas;
    QLabel* etiqueta = nullptr;
};

TEST_F(ScreenLoaderTest, NamesResolveInTheComponentsOwnObjectsFirstThenTheShallowestOfTheScreen)
{
    registry.add<Lista>(QStringLiteral("Lista"));
    // A pattern for one panel. A later call of arg replaces both %1 markers, so the first copy is
    // named p1 and its label carries the value 1.
    const QString panel = widget_xml(QStringLiteral("QWidget"), QStringLiteral("p%1"),
                                     dynamic(QStringLiteral("component"), QStringLiteral("Panel")),
                                     widget_xml(QStringLiteral("QLabel"), QStringLiteral("etiqueta"),
                                                dynamic(QStringLiteral("nombre"), QStringLiteral("%1"))));
    // The root's own label comes last in the file, after the two inside the panels. Taking the
    // first match in document order would hand the root the label of p1, so the test fails unless
    // depth decides.
    write(QStringLiteral("pantalla.ui"),
          ui(widget_xml(QStringLiteral("QWidget"), QStringLiteral("raiz"),
                        dynamic(QStringLiteral("component"), QStringLiteral("Lista")),
                        widget_xml(QStringLiteral("QWidget"), QStringLiteral("paneles"), {},
                                   panel.arg(QStringLiteral("1")) + panel.arg(QStringLiteral("2")) +
                                       widget_xml(QStringLiteral("QLabel"), QStringLiteral("suelta"), {})) +
                            widget_xml(QStringLiteral("QLabel"), QStringLiteral("etiqueta"), {}))));
    auto screen = loader.load(QStringLiteral("pantalla.ui"));
    ASSERT_TRUE(screen) << screen.error().toStdString();
    auto* lista = (*screen)->findChild<Lista*>();
    // The size has to be settled before the entries are indexed below.
    ASSERT_EQ(lista->paneles.size(), 2u);
    EXPECT_EQ(lista->paneles[0]->widget().objectName(), QStringLiteral("p1"));
    EXPECT_EQ(lista->paneles[1]->widget().objectName(), QStringLiteral("p2"));
    EXPECT_EQ(lista->etiquetas_sueltas.size(), 1u);
    // Each panel has its own label; the screen's component gets the shallowest one.
    EXPECT_EQ(lista->paneles[0]->etiqueta->parentWidget(), &lista->paneles[0]->widget());
    EXPECT_EQ(lista->paneles[1]->etiqueta->parentWidget(), &lista->paneles[1]->widget());
    EXPECT_EQ(lista->etiqueta->parentWidget(), screen->get());
}

TEST_F(ScreenLoaderTest, MissingScreenFileNamesThePath)
{
    auto screen = loader.load(QStringLiteral("ausente.ui"));
    ASSERT_FALSE(screen);
    EXPECT_TRUE(screen.error().contains(QStringLiteral("ausente.ui")));
}

TEST_F(ScreenLoaderTest, EveryCopyOfATemplateIsBoundWithinItself)
{
    write_row();
    QWidget parent;
    // Both copies contain the same object names and share a parent, so a search that left its copy
    // could bind the first label or handler to the second row.
    auto first = loader.instantiate(QStringLiteral("fila.ui"), parent);
    auto second = loader.instantiate(QStringLiteral("fila.ui"), parent);
    ASSERT_TRUE(first) << first.error().toStdString();
    ASSERT_TRUE(second);
    auto* first_panel = (*first)->findChild<Panel*>();
    auto* second_panel = (*second)->findChild<Panel*>();
    EXPECT_EQ(first_panel->etiqueta->parentWidget(), *first);
    EXPECT_EQ(second_panel->etiqueta->parentWidget(), *second);
    (*second)->findChild<QPushButton*>(QStringLiteral("tocar"))->click();
    EXPECT_EQ(first_panel->toques, 0);
    EXPECT_EQ(second_panel->toques, 1);

    // A clone is made from the live widget and not from a file name. It keeps the object name but
    // needs a label of its own, not a pointer to the original's.
    auto third = loader.clone(**first, parent);
    ASSERT_TRUE(third) << third.error().toStdString();
    EXPECT_EQ((*third)->objectName(), QStringLiteral("fila"));
    EXPECT_NE((*third)->findChild<Panel*>()->etiqueta, first_panel->etiqueta);
}

TEST_F(ScreenLoaderTest, TemplateInTheScreenTakesThePlaceOfItsPlaceholder)
{
    write_row();
    // The screen's own panel binds the row (a component of the copy) as its sibling.
    write(QStringLiteral("pantalla.ui"),
          ui(widget_xml(QStringLiteral("QWidget"), QStringLiteral("raiz"),
                        dynamic(QStringLiteral("component"), QStringLiteral("Panel")),
                        widget_xml(QStringLiteral("QLabel"), QStringLiteral("etiqueta"), {}) +
                            widget_xml(QStringLiteral("QWidget"), QStringLiteral("hermano"),
                                       dynamic(QStringLiteral("template"), QStringLiteral("fila.ui")) +
                                           number(QStringLiteral("limite"), 5)))));
    auto screen = loader.load(QStringLiteral("pantalla.ui"));
    ASSERT_TRUE(screen) << screen.error().toStdString();
    // A component is a direct child object of its widget. A recursive search could return the
    // row's Panel instead of the root's.
    auto* root_panel = (*screen)->findChild<Panel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(root_panel->hermano, nullptr);
    // The copy's root is called "fila" in its own file. It takes over the placeholder's name, or
    // the field hermano could not find it, and the placeholder's value 5 replaces the default 7.
    EXPECT_EQ(root_panel->hermano->widget().objectName(), QStringLiteral("hermano"));
    EXPECT_EQ(root_panel->hermano->limite, 5);
    // The copy's label, not the screen's, is the row's.
    EXPECT_EQ(root_panel->hermano->etiqueta->parentWidget(), &root_panel->hermano->widget());
    EXPECT_EQ(root_panel->etiqueta->parentWidget(), screen->get());
}

// A screen whose hidden panel "lateral" reads its contents from lateral.ui: a keyed label, a
// button calling the panel's own handler and one calling a handler the screen offers.
class DeferredPanelTest : public ScreenLoaderTest {
protected:
    // Writes a screen that loads without reading the file named by contents. The panel must start
    // hidden, since showing it triggers the read. The file lateral.ui is written whatever name is
    // passed, so a test gets a missing file by passing another name.
    void write_screen(const QString& contents)
    {
        write(QStringLiteral("pantalla.ui"),
              ui(widget_xml(QStringLiteral("QWidget"), QStringLiteral("raiz"),
                            dynamic(QStringLiteral("component"), QStringLiteral("Panel")),
                            widget_xml(QStringLiteral("QLabel"), QStringLiteral("etiqueta"), {}) +
                                widget_xml(QStringLiteral("QFrame"), QStringLiteral("lateral"),
                                           dynamic(QStringLiteral("component"), QStringLiteral("Panel")) +
                                               dynamic(QStringLiteral("contents"), contents) +
                                               number(QStringLiteral("limite"), 4) +
                                               QStringLiteral("<property name=\"visible\"><bool>false</bool>"
                                                              "</property>")))));
        // The label has the same name as the one on the screen, so a lookup that went to the wrong
        // place shows up as a wrong parent.
        write(QStringLiteral("lateral.ui"),
              ui(widget_xml(
                  QStringLiteral("QWidget"), QStringLiteral("lateralContenido"), {},
                  widget_xml(QStringLiteral("QLabel"), QStringLiteral("etiqueta"),
                             dynamic(QStringLiteral("textKey"), QStringLiteral("Close"))) +
                      widget_xml(QStringLiteral("QPushButton"), QStringLiteral("tocar"),
                                 dynamic(QStringLiteral("handler"), QStringLiteral("Panel.Toca"))) +
                      widget_xml(QStringLiteral("QPushButton"), QStringLiteral("contar"),
                                 dynamic(QStringLiteral("handler"), QStringLiteral("Pantalla.Avisa")) +
                                     number(QStringLiteral("argument"), 2)))));
    }

    // Expects a screen made by write_screen, as the result of the first search is used without a
    // check. The second search stays with direct children to get the component of the panel
    // itself.
    Panel* lateral(QWidget& screen) const
    {
        return screen.findChild<QWidget*>(QStringLiteral("lateral"))
            ->findChild<Panel*>(QString(), Qt::FindDirectChildrenOnly);
    }
};

TEST_F(DeferredPanelTest, ThePanelsContentsAreReadAndBoundWhenItIsFirstShown)
{
    write_screen(QStringLiteral("lateral.ui"));
    auto screen = loader.load(QStringLiteral("pantalla.ui"));
    ASSERT_TRUE(screen) << screen.error().toStdString();
    QList<int> avisos;
    // Added after the load and before the panel is shown. A button in the screen's own file would
    // already have failed the load with an unknown handler; deferred buttons are wired when their
    // contents are read.
    loader.handlers().add(QStringLiteral("Pantalla.Avisa"),
                          [&avisos](int argument) { avisos.append(argument); });
    (*screen)->show();
    Panel* panel = lateral(**screen);
    ASSERT_NE(panel, nullptr);
    auto* root_panel = (*screen)->findChild<Panel*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(root_panel->etiqueta->parentWidget(), screen->get());
    EXPECT_EQ((*screen)->findChild<QPushButton*>(QStringLiteral("tocar")), nullptr);
    // The required label is missing and yet the load succeeded, because binding waits for the
    // contents. The field also does not fall back on the screen's label of the same name.
    EXPECT_EQ(panel->etiqueta, nullptr);
    EXPECT_FALSE(panel->despierto);
    EXPECT_TRUE(DeferredContents::waiting(panel->widget()));

    // Reading, binding and waking all happen inside this call, as no event loop runs before the
    // checks.
    panel->widget().show();
    EXPECT_FALSE(DeferredContents::waiting(panel->widget()));
    // The panel's own label, not the screen's; its value and the woken component, as if read
    // with the screen.
    ASSERT_NE(panel->etiqueta, nullptr);
    // Holds at whatever depth the label lies below the panel, so the test does not depend on how
    // the contents are inserted.
    EXPECT_TRUE(panel->widget().isAncestorOf(panel->etiqueta));
    EXPECT_TRUE(panel->etiqueta->isVisible());
    // The file gives the label a key and no text, so the text can only come from the lookup.
    EXPECT_EQ(panel->etiqueta->text(), Localization::instance().text(QStringLiteral("Close")));
    EXPECT_EQ(panel->limite, 4);
    EXPECT_TRUE(panel->despierto);
    // Its buttons call its own handlers and the screen's.
    (*screen)->findChild<QPushButton*>(QStringLiteral("tocar"))->click();
    (*screen)->findChild<QPushButton*>(QStringLiteral("contar"))->click();
    EXPECT_EQ(panel->toques, 1);
    EXPECT_EQ(avisos, QList<int>{2});
    // Shown again, nothing is read twice.
    panel->widget().hide();
    panel->widget().show();
    // A second read would have added another button of this name.
    EXPECT_EQ((*screen)->findChildren<QPushButton*>(QStringLiteral("tocar")).size(), 1);
}

TEST_F(DeferredPanelTest, AComponentCanAskForItsContentsBeforeThePanelIsShown)
{
    write_screen(QStringLiteral("lateral.ui"));
    auto screen = loader.load(QStringLiteral("pantalla.ui"));
    ASSERT_TRUE(screen) << screen.error().toStdString();
    // The contents name this handler, so it has to exist before prepare wires the buttons, even
    // though the test does not click one.
    loader.handlers().add(QStringLiteral("Pantalla.Avisa"), [](int) {});
    Panel* panel = lateral(**screen);
    EXPECT_TRUE(DeferredContents::prepare(panel->widget()));
    ASSERT_NE(panel->etiqueta, nullptr);
    // Preparing fills the panel without showing it, so a component can use its fields early and
    // leave the visible state alone.
    EXPECT_TRUE(panel->widget().isHidden());
    // A repeated call reports success again, so callers need not remember whether they have
    // already asked.
    EXPECT_TRUE(DeferredContents::prepare(panel->widget()));
    // A panel without deferred contents is ready as it is.
    EXPECT_TRUE(DeferredContents::prepare(**screen));
}

TEST_F(DeferredPanelTest, ContentsThatCannotBeReadLeaveThePanelEmptyAndAreNotTriedAgain)
{
    // No file of this name is written. The load below still succeeds, because the name is not
    // looked up until the panel needs its contents.
    write_screen(QStringLiteral("falta.ui"));
    auto screen = loader.load(QStringLiteral("pantalla.ui"));
    ASSERT_TRUE(screen) << screen.error().toStdString();
    Panel* panel = lateral(**screen);
    panel->widget().show();
    // Showing the panel has already used up the one attempt, and prepare reports that the contents
    // are not there.
    EXPECT_FALSE(DeferredContents::prepare(panel->widget()));
    EXPECT_EQ(panel->etiqueta, nullptr);
    EXPECT_FALSE(panel->despierto);
    // Nothing half built stays behind: the panel has no child widgets, its field is null and its
    // component was not woken.
    EXPECT_TRUE(panel->widget().findChildren<QWidget*>().isEmpty());
}

} // namespace
