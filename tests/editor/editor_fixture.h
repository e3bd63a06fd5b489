#pragma once

#include "editor/editornovela.h"
#include "platform/engine.h"
#include "platform/input.h"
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

// An editor on a shown panel of the given screen size, with its action menu.
class EditorFixture : public testing::Test {
protected:
    void SetUp() override { Prepara(1280, 720); }
    void TearDown() override
    {
        panel.reset();
        platform::Engine::instance().reset();
        platform::Input::instance().reset();
    }

    void Prepara(int ancho, int alto)
    {
        // The screen descriptions travel in a library object that nothing else names.
        Q_INIT_RESOURCE(screens);
        panel.reset();
        platform::Engine::instance().reset();
        panel = std::make_unique<QWidget>();
        panel->resize(ancho, alto);
        auto* paleta = new QWidget(panel.get());
        paleta->setObjectName(QStringLiteral("opciones"));
        paleta->setGeometry(20, 20, 260, 40);
        for (const char* nombre : {"editar", "crear", "quitar", "conectar", "informar"})
            (new QPushButton(paleta))->setObjectName(QString::fromLatin1(nombre));
        editor = new EditorNovela(*panel);
        opciones = new Opciones(*paleta);
        opciones->editor = editor;
        editor->opciones = opciones;
        panel->show();
        paso();
    }

    void paso() { platform::Engine::instance().step(1.0 / 60); }

    // A scene created with the pointer at a screen point.
    Escena* CreaEn(QPointF puntero)
    {
        platform::Input::instance().set_pointer(puntero);
        return editor->CreaEscena();
    }

    std::unique_ptr<QWidget> panel;
    EditorNovela* editor = nullptr;
    Opciones* opciones = nullptr;
};
