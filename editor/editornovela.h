#pragma once

#include "document/estado.h"
#include "document/textonovela.h"
#include "document/valor.h"
#include "editor/conector.h"
#include "editor/escena.h"
#include "editor/opciones.h"
#include "editor/referenciaescena.h"
#include "editor/registroescenas.h"
#include "platform/canvas.h"
#include "platform/component.h"
#include "platform/connector_parts.h"
#include "platform/expected.h"
#include "platform/handler_table.h"
#include "platform/material.h"
#include "platform/ordered_container.h"
#include "quelt/diccionario_ordenado.h"
#include "quelt/recursos.h"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The scene-graph editor: the one in-memory model of a novel, its header texts, the start
// scene, the current scene and the connecting state, and the canvas on which every scene
// is a node and every exit with a target a connector.

class EditorNovela : public platform::Component {
    Q_OBJECT
public:
    explicit EditorNovela(QWidget& panel);
    ~EditorNovela() override;

    void bind(platform::Binder& binder) override;
    void update() override;

    void Inicia();
    void Limpia();

    // The panel with its connector layer; the menus as editing starts, and the swap
    // between the scene menu and the novel menu.
    void Muestra();
    void Oculta();
    void MuestraMenuEdicion();
    void AlternaMenuNovela();
    Escena* CreaEscena();
    void QuitaEscena(Escena* escena);
    void EditaEscena(Escena* escena);
    bool LiberaEscena();
    void AccionaEscena(Escena* escena);
    void PoneEscenaInicio(Escena* escena);
    void CentraEscenas();
    void RefrescaConectores();

    // The novel as its table: none without scenes. Resource paths are relative to the file at
    // ruta, or named by their package entries when rutas collects them.
    std::optional<Quelt::Tabla> TomaDatos(const QString& ruta, bool publicada,
                                          Quelt::DiccionarioOrdenado<QString>* rutas);
    // Builds the scenes of a novel table read from the file at ruta after those already here:
    // scenes, then their exits, then the start scene. False for none, a published novel while
    // editing, or a table that lacks a key or holds another kind, which takes back what it made.
    bool PoneDatos(const Quelt::Tabla* tabla, const QString& ruta);
    // Writes the novel file at ruta; the earlier file is first copied over rutaRespaldo.
    // Write failures are logged.
    platform::Expected<void> GuardaNovela(const QString& ruta, const QString& rutaRespaldo,
                                          const QString& llave, bool bloqueada);
    // Writes the package at ruta once every web address among its pictures and sounds has
    // answered, then calls hecho. A resource that cannot be read writes nothing (logged), so
    // an earlier package stays whole.
    void GuardaPaquete(const QString& ruta, const QString& rutaRespaldo, const QString& llave, bool bloqueada,
                       std::function<void(platform::Expected<void>)> hecho = {});
    // Empties the editor, starts a new novel and reads the novel text read from ruta into it.
    // Every false is logged in one line that says why.
    bool CargaNovela(const QString& texto, const QString& ruta, const QString& llave);

    // A tap on the empty canvas, as the controller's `AccionaEditor` handles it.
    void AccionaLienzo();
    // Pan drag on the empty canvas, with the pointer in screen pixels.
    void EmpiezaArrastre(const QPointF& puntero);
    void Arrastra(const QPointF& puntero);

    // The number of scenes, and scene `indice` counting from 1 (the template is 0).
    int CuentaEscenas() const;
    Escena* EscenaEn(int indice) const;

    // The record of the scenes, which references read.
    const RegistroEscenas& Registro() const { return m_registro; }
    // The drawing of an exit's connector, once the exit has had a target while connectors were drawn.
    Conector* ConectorDe(const Escena& escena, int salida);

    // Whether connectors are drawn now: only while the application is editing.
    bool DibujandoConectores() const;
    // How the editor asks its owner what the application is doing; without an owner (a
    // test, a measurement) it always draws.
    std::function<Estado()> estadoAplicacion;

    QString identidad;
    QString titulo;
    QString autor;
    QString version = QStringLiteral("1");
    QString creacion;
    QPointer<Escena> escena;
    ReferenciaEscena escenaInicio;
    QPointer<platform::OrderedContainer> escenas;
    qint32 cuentaEscenas = 0;
    std::unique_ptr<Conector> conector;
    QPointer<platform::ConnectorLayer> conectores;
    float anchoConector = 0.05f;
    std::vector<platform::SharedMaterial> materialesConectores;
    bool refrescandoContectores = false;
    QPointer<QWidget> menu;
    QPointer<QWidget> menuNovela;
    QPointer<Opciones> opciones;
    QPointer<QWidget> actividad;
    QColor colorEscenaNormal{236, 239, 244};
    QColor colorEscenaEditada{255, 244, 200};
    ReferenciaEscena escenaActual;
    ReferenciaEscena escenaElegida;
    qint32 materialConector = 0;
    Quelt::Recursos recursos;
    QPointF posicionInicial;

    // The editing canvas: the interface plane on which the nodes are placed.
    QPointer<platform::Canvas> lienzo;
    // What a new author reads on an empty canvas.
    QPointer<QWidget> pistaLienzo;

    // The connection source, marked on its node in the colour of the exit to link.
    void PoneEscenaElegida(Escena* elegida);

    // The screen description file of the scene template, read once while the editor is made.
    static inline const QString plantillaEscena = QStringLiteral("escena.ui");

signals:
    // The editor holds no novel any more.
    void limpiado();
    // A load begins from nothing: what the player showed goes too.
    void cargaEmpezada();
    // The editor's first frame on screen.
    void mostrado();
    // The node buttons that belong to the application: play from a scene, open its activity.
    void reproduccionPedida(Escena* escena);
    void actividadPedida(Escena* escena);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    Quelt::CabeceraNovela Cabecera() const;
    void PoneCabecera(const Quelt::CabeceraNovela& cabecera);
    void PreparaLienzo();
    // Moves the pan offset by a shift in the canvas's own units.
    void DesplazaEscenas(const QPointF& enPlano);
    void PreparaPlantilla();
    Escena* ClonaPlantilla();
    QWidget* CopiaNodo() const;
    void EntregaPendientes();
    // Places the five connectors of a scene, exit 4 first, from anchors already placed.
    void ColocaConectores(const Escena& escena);

    bool m_mostrado = false;
    // The application's handlers, which the nodes' play and activity buttons call.
    platform::HandlerTable* m_manejadores = nullptr;
    QPointer<QWidget> m_plantilla;
    RegistroEscenas m_registro;
    std::vector<Escena*> m_refrescadas;
    // Scenes made since this editor's last frame, and how many are made between two deliveries
    // of the events they posted.
    int m_creadasEnFrame = 0;
    static constexpr int creadasEntreEntregas = 8;
};
