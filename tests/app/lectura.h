#pragma once

// The real main screen with the editor open, a loopback server for pictures and sounds,
// and scenes built on the editor's canvas, played through the node's play button.
#include "editor/editornovela.h"
#include "editor/escena.h"
#include "platform/device/sound_player.h"
#include "platform/widgets/image_element.h"
#include "player/novela.h"
#include "quelt/archivos.h"
#include "tests/app/pantalla.h"
#include "tests/support/frames.h"
#include "tests/support/loopback_server.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QStringList>
#include <QTest>
#include <QWindow>

#include <initializer_list>

class Lectura : public Pantalla {
protected:
    void SetUp() override
    {
        Pantalla::SetUp();
        Carga();
        Control().Partes().edicion.EditaNovela();
        Paso();
    }

    // Each line is read whole at once here, after every start; letters appearing one by one are
    // tested apart.
    void Carga()
    {
        Pantalla::Carga();
        if (NovelasVisuales::_ && NovelasVisuales::_->novela)
            LeeALetras(0);
    }

    void LeeALetras(qint32 letrasPorSegundo) const
    {
        AjustesLectura ajustes = Jugador().Ajustes();
        ajustes.letrasPorSegundo = letrasPorSegundo;
        Jugador().PoneAjustesLectura(ajustes);
    }

    void TearDown() override
    {
        // The screen goes first, so that fetches it still holds have ended before the count is
        // checked. Resetting the count afterwards keeps a failure here from spreading to the next
        // test.
        pantalla.reset();
        Pantalla::TearDown();
        EXPECT_EQ(Quelt::Archivos::cargasSimultaneas, 0) << "every fetch gives its slot back";
        Quelt::Archivos::cargasSimultaneas = 0;
    }

    // The defaults describe a plain narration saying "Hello", so a test names only the fields it
    // cares about, as in Crea({.etiquetas = {"go", "", "", "", ""}}).
    struct Datos {
        TipoActividad actividad = TipoActividad::narracion;
        QString nombre = {};
        QString dialogo = QStringLiteral("Hello");
        std::array<QString, Escena::salidas_por_escena> etiquetas{};
        QString imagen = {};
        QString sonido = {};
        bool ciclando = false;
        float retraso = 0;
        QString variable = {};
        bool aleatorio = false;
    };

    Escena* Crea(const Datos& datos)
    {
        Escena* escena = Control().editor->CreaEscena();
        EXPECT_NE(escena, nullptr);
        escena->PoneActividad(datos.actividad);
        escena->PoneNombre(datos.nombre);
        escena->PoneDialogo(datos.dialogo);
        for (size_t salida = 0; salida < datos.etiquetas.size(); ++salida)
            escena->PoneEtiqueta(salida, datos.etiquetas[salida]);
        if (!datos.imagen.isEmpty())
            escena->PoneImagen(datos.imagen);
        if (!datos.sonido.isEmpty())
            escena->PoneSonido(datos.sonido);
        Documento::DatosEscena valores = escena->Valores();
        valores.ciclandoSonido = datos.ciclando;
        valores.retrasoSonido = datos.retraso;
        if (!datos.variable.isNull())
            valores.variablePregunta = datos.variable;
        valores.aleatorizandoSeleccion = datos.aleatorio;
        escena->CambiaValores(valores);
        return escena;
    }

    // Edits the scene and presses its node's play button.
    void Reproduce(Escena& escena)
    {
        // The play button shows while its scene is the current one, so this call has to come
        // before the click.
        Control().editor->AccionaEscena(&escena);
        ASSERT_TRUE(escena.BotonReproducir() && escena.BotonReproducir()->isVisible());
        escena.BotonReproducir()->click();
    }

    // Presses a button of whatever the scene shows, as a reader would.
    void Toma(QWidget* opcion)
    {
        auto* boton = qobject_cast<QAbstractButton*>(opcion);
        ASSERT_TRUE(boton && boton->isVisible());
        boton->click();
    }

    // A key pressed where the keyboard is: the widget with the focus, else the window.
    void Teclea(Qt::Key tecla) const
    {
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco ? foco : pantalla.get(), tecla);
    }
    QWidget* Foco() const { return QApplication::focusWidget(); }
    // Whether the keyboard is in `panel` or one of its widgets.
    static bool EnfocadoEn(const QWidget& panel)
    {
        const QWidget* foco = QApplication::focusWidget();
        return foco && (foco == &panel || panel.isAncestorOf(foco));
    }

    // The middle of a widget, in the window's coordinates.
    QPoint Centro(const QWidget& parte) const { return parte.mapTo(pantalla.get(), parte.rect().center()); }
    // Clicks at `punto` of the window `entre` milliseconds apart, as a hand gives them: through
    // the window system, which sends each press to the widget under the pointer at that moment
    // and makes a double click of two within the double-click interval.
    void Clics(QPoint punto, int cuantos, int entre) const
    {
        QWindow* ventana = pantalla->windowHandle();
        const QPointF global = ventana->mapToGlobal(QPointF(punto));
        for (int clic = 0; clic < cuantos; ++clic) {
            QTest::lastMouseTimestamp += entre;
            qt_handleMouseEvent(ventana, punto, global, Qt::LeftButton, Qt::LeftButton,
                                QEvent::MouseButtonPress, {}, QTest::lastMouseTimestamp);
            qt_handleMouseEvent(ventana, punto, global, Qt::NoButton, Qt::LeftButton,
                                QEvent::MouseButtonRelease, {}, QTest::lastMouseTimestamp);
            QCoreApplication::processEvents();
        }
        // The clicks that follow are clicks of their own.
        QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
    }

    Novela& Jugador() const { return *Control().novela; }
    // A part of the reading view (a box, a button, the answer field), found by its name on
    // the screen.
    template <typename T = QWidget> T* Parte(const char* nombre) const
    {
        QWidget* vista = Objeto(QStringLiteral("presentacion"));
        return vista ? vista->findChild<T*>(QString::fromLatin1(nombre)) : nullptr;
    }
    // The option button of exit `salida` of a choice.
    QWidget* OpcionEleccion(int salida) const
    {
        return Parte(("opcion" + QByteArray::number(salida)).constData());
    }
    // The text of label `rotulo` of a box or a button, and the colour of a button's exit marker.
    static QString Rotulo(const QWidget* parte, const char* rotulo)
    {
        const QLabel* etiqueta = parte ? parte->findChild<QLabel*>(QString::fromLatin1(rotulo)) : nullptr;
        return etiqueta ? etiqueta->text() : QStringLiteral("<none>");
    }
    static QColor Marca(const QWidget* boton)
    {
        const auto* marca =
            boton ? boton->findChild<platform::ImageElement*>(QStringLiteral("salida")) : nullptr;
        return marca ? marca->colour() : QColor();
    }
    // The identity of the scene the player reads, and its node while the editor is open.
    std::optional<qint32> Leida() const { return Jugador().Actual(); }
    Escena* Actual() const
    {
        const std::optional<qint32> leida = Leida();
        return leida ? Control().editor->EscenaDeIdentidad(*leida) : nullptr;
    }
    QColor ColorSalida(int salida) const { return Control().editor->MaterialSalida(size_t(salida))->color; }

    platform::ImageElement& Ranura(int indice) const { return *Control().fondos[size_t(indice)]; }
    // The slot drawn on top of the others.
    QWidget* Superior() const
    {
        // Qt keeps child widgets in stacking order and moves a raised one to the end of the list,
        // so the last slot found is the topmost. Hidden slots are counted too.
        QWidget* arriba = nullptr;
        for (QObject* hijo : Ranura(0).parentWidget()->children())
            if (auto* ranura = qobject_cast<platform::ImageElement*>(hijo))
                arriba = ranura;
        return arriba;
    }

    // Waits until the player has shown the current scene: one of its boxes is up.
    void EsperaEscena()
    {
        ASSERT_TRUE(step_until([this] { return Mostrada(); }));
    }
    // Nothing is loading, and the scene shown has asked for the pictures of its exits.
    bool CargasQuietas() const { return !Jugador().Precargando() && Quelt::Archivos::cargasSimultaneas == 0; }
    bool Mostrada() const
    {
        for (const char* caja : {"narracion", "eleccion", "pregunta"})
            if (QWidget* visible = Parte(caja); visible && visible->isVisible())
                return true;
        return false;
    }

    // Writes a 32 by 18 picture of one colour into the test's data folder and returns its path.
    // The file is flushed and closed when archivo goes out of scope, before the caller can use the
    // path.
    QString Imagen(const QString& nombre, QRgb color = 0xff3366cc)
    {
        const QString ruta = datos.filePath(nombre);
        QFile archivo(ruta);
        EXPECT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write(LoopbackServer::png(32, 18, color));
        return ruta;
    }
    QString Direccion(const QByteArray& ruta) const
    {
        return servidor.url(QString::fromLatin1(ruta)).toString();
    }

    // Matches by prefix, so a message whose ending varies can still be counted.
    static qsizetype Registradas(const QString& comienzo)
    {
        const QStringList lineas = platform::Log::messages();
        return std::count_if(lineas.begin(), lineas.end(),
                             [&](const QString& linea) { return linea.startsWith(comienzo); });
    }

    // As a member it outlives TearDown, where the screen that fetches from it is destroyed.
    LoopbackServer servidor;
};
