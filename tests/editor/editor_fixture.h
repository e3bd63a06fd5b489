#pragma once

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "tests/editor/editor_panel.h"
#include "tests/support/printers.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// The editor of the real screen on a shown panel of the given screen size.
class EditorFixture : public testing::Test {
protected:
    void SetUp() override { Prepara(1280, 720); }
    void TearDown() override
    {
        montaje.reset();
        platform::Input::instance().reset();
    }

    void Prepara(int ancho, int alto)
    {
        montaje.reset();
        montaje = std::make_unique<EditorPanel>(ancho, alto);
        editor = montaje->editor;
        opciones = montaje->opciones;
        ASSERT_EQ(montaje->errores, QStringList());
    }

    void paso() { EditorPanel::paso(); }

    // A scene created with the pointer at a screen point.
    Escena* CreaEn(QPointF puntero)
    {
        platform::Input::instance().set_pointer(puntero);
        return editor->CreaEscena();
    }

    // A widget of the panel's screen description, by its name.
    template <typename T = QWidget> T* Objeto(const QString& nombre) const
    {
        return montaje->panel->findChild<T*>(nombre);
    }

    std::unique_ptr<EditorPanel> montaje;
    EditorNovela* editor = nullptr;
    Opciones* opciones = nullptr;
};
