#pragma once

// The real main screen, loaded headless from the embedded description, with its data
// folder in a temporary directory and the browser replaced by a list of addresses.
#include "app/novelasvisuales.h"
#include "app/registro.h"
#include "editor/editornovela.h"
#include "editor/escena.h"
#include "editor/opciones.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/housekeeping.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/files/configuration.h"
#include "platform/files/directories.h"
#include "platform/screens/screen_loader.h"
#include "platform/screens/screen_service.h"
#include "platform/widgets/file_browser.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

class Pantalla : public testing::Test {
protected:
    static constexpr double cuadro = 1.0 / 60.0;

    void SetUp() override
    {
        platform::Engine::instance().reset();
        platform::ScreenService::reset();
        platform::ScreenService::set_url_opener([](const QUrl&) { return true; });
        platform::ScreenService::set_system_language(10);
        platform::Directories::set_data(datos.path());
        platform::FileBrowser::clear_quick_links();
        platform::Housekeeping::reset_counts();
        platform::Log::clear();
    }

    void TearDown() override
    {
        pantalla.reset();
        platform::Engine::instance().reset();
        platform::Directories::set_data({});
        platform::ScreenService::reset();
    }

    // Loads the main screen and runs its first frame, in which the controller starts.
    void Carga()
    {
        RegistraComponentes(registro);
        cargador = std::make_unique<platform::ScreenLoader>(registro, &configuracion);
        auto cargada = cargador->load(QStringLiteral("main.ui"));
        ASSERT_TRUE(cargada) << cargada.error().toStdString();
        pantalla = std::move(cargada).value();
        pantalla->resize(1280, 720);
        platform::ScreenService::set_window(pantalla.get());
        pantalla->show();
        Paso();
        ASSERT_NE(NovelasVisuales::_, nullptr);
    }

    void Paso(double segundos = cuadro) { platform::Engine::instance().step(segundos); }

    template <typename T = QWidget> T* Objeto(const QString& nombre) const
    {
        return pantalla->findChild<T*>(nombre);
    }

    // The editor's action menu, the component on its palette in the screen description.
    Opciones* MenuAcciones() const
    {
        QWidget* paleta = Objeto(QStringLiteral("opciones"));
        return paleta ? paleta->findChild<Opciones*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    }

    // Presses a button of the screen as a person would.
    void Pulsa(const QString& nombre) const
    {
        auto* boton = Objeto<QAbstractButton>(nombre);
        ASSERT_NE(boton, nullptr) << nombre.toStdString();
        boton->click();
    }

    NovelasVisuales& Control() const { return *NovelasVisuales::_; }

    // A scene made in the editor with a tap on the canvas at a window point, and its title typed.
    Escena* CreaConTitulo(const QString& titulo, const QPointF& punto = {400, 300})
    {
        EditorNovela& editor = *Control().editor;
        editor.EligeAccion(Opciones::creando);
        platform::Input::instance().set_pointer(punto);
        editor.AccionaLienzo();
        Escena* nueva = editor.EscenaEn(editor.CuentaEscenas());
        Paso();
        editor.AccionaEscena(nueva);
        Paso();
        QTest::keyClicks(nueva->CampoEditado(CambioEdicion::Campo::titulo)->editor(), titulo);
        return nueva;
    }

    QTemporaryDir datos;
    platform::Configuration configuracion = platform::Configuration::standard();
    platform::ComponentRegistry registro;
    std::unique_ptr<platform::ScreenLoader> cargador;
    std::unique_ptr<QWidget> pantalla;
};
