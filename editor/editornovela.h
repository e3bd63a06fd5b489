#pragma once

#include "document/estado.h"
#include "document/modelonovela.h"
#include "document/textonovela.h"
#include "document/valor.h"
#include "editor/aspectonodo.h"
#include "editor/atajoseditor.h"
#include "editor/atajosseleccion.h"
#include "editor/busquedaescenas.h"
#include "editor/conector.h"
#include "editor/escena.h"
#include "editor/escritonovela.h"
#include "editor/historialedicion.h"
#include "editor/listavariables.h"
#include "editor/mapageneral.h"
#include "editor/nodoescena.h"
#include "editor/opciones.h"
#include "editor/referenciaescena.h"
#include "editor/registroescenas.h"
#include "editor/resaltadoenlaces.h"
#include "editor/seleccionescenas.h"
#include "editor/tarjetasescenas.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/connector_parts.h"
#include "platform/canvas/material.h"
#include "platform/engine/component.h"
#include "platform/engine/expected.h"
#include "platform/engine/handler_table.h"
#include "quelt/diccionario_ordenado.h"
#include "quelt/recursos.h"

#include <QColor>
#include <QGraphicsProxyWidget>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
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
    // The menus and the action menu, read when the editor is first shown or asked for them.
    void PreparaHerramientas();
    // The action chosen in the action menu, and whether the information control is lit; the
    // look waits for the menu when it is not read yet.
    void EligeAccion(qint32 accion);
    void PintaInformar(bool seleccionado);

    // The panel with its connector layer; the menus as editing starts, and the swap
    // between the scene menu and the novel menu.
    void Muestra();
    void Oculta();
    void MuestraMenuEdicion();
    void AlternaMenuNovela();
    // The novel's model, of which the editor is a view: its own until its owner gives it one.
    Documento::ModeloNovela& Modelo() const { return m_modelo ? *m_modelo : *m_modeloPropio; }
    void PoneModelo(Documento::ModeloNovela& modelo);
    // The node map: a node for each scene of the model while the editor is open; none while the
    // editor is left for a reading or the start screen. Showing the editor makes them.
    void Une();
    void Suelta();
    int CuentaNodos() const { return int(m_nodos.size()); }
    // A new scene in the model, at the pointer; its node is made as the model announces it.
    Escena* CreaEscena();
    void QuitaEscena(Escena* escena);
    void EditaEscena(Escena* escena);
    bool LiberaEscena();
    void AccionaEscena(Escena* escena);
    void PoneEscenaInicio(Escena* escena);
    void CentraEscenas();
    // Moves the canvas so that `centrada` stands in its middle.
    void CentraEscena(Escena& centrada);
    // Centres the scene and makes it current, for editing.
    void VaAEscena(Escena& destino);
    // The next scene that holds `texto`, centred and made current; none when no scene holds it.
    Escena* BuscaEscena(const QString& texto);
    // Says beside the search field how many scenes hold the text searched and which is shown.
    void MuestraResultadoBusqueda(const QString& texto);
    // Opens the novel menu with the search field ready for typing.
    void EnfocaBusqueda();
    // Zooms and pans so that every scene is in the part of the view no menu covers, with a margin.
    void AjustaVista();
    // The part of the canvas's view that no menu covers, in the view's pixels: where a fit puts
    // the graph and where an edited node is panned into.
    QRectF AreaLibre() const;
    // How the nodes are drawn now: each by its own item, or all as cards in one pass at a far zoom.
    enum class Dibujo { nodos, tarjetas };
    Dibujo DibujoNodos() const { return m_dibujo; }
    // A node changed what it shows or where it stands: its card follows on the next paint.
    void CambiaTarjeta();
    // Moves the view so that the graphics scene's point `centro` stands in its middle, as the
    // overview map asks: a press begins a gesture that its drag goes on with, one step to undo
    // as a pan drag is.
    enum class Mirada { empieza, sigue };
    void MiraHacia(const QPointF& centro, Mirada mirada);
    // The overview map, made when the graph first outgrows the view; null until then.
    MapaGeneral* Mapa() const { return m_mapa; }

    // Arranges the scenes in columns by their distance from the start scene, the scenes no link
    // reaches in a last one, as one step to undo.
    void OrdenaEscenas();
    // Whether a dropped node lands on the grid.
    enum class Rejilla { libre, ajustada };
    void PoneRejilla(Rejilla rejilla) { m_rejilla = rejilla; }
    Rejilla RejillaElegida() const { return m_rejilla; }
    static constexpr double pasoRejilla = 20;
    // A node's drag ended: on the grid, it lands on the nearest grid point.
    void TerminaMovimiento(Escena& movida);
    // The scene under the pointer, whose links are drawn emphasised and the others dimmed; with
    // none, the scene being edited is.
    void SobrevuelaEscena(const Escena* sobrevolada);
    // The scene whose links are drawn emphasised; none when every link is drawn alike.
    std::optional<qint32> EscenaResaltada() const;
    // How the connectors of exit k are drawn: as always, emphasised or dimmed.
    const ResaltadoEnlaces& Resaltado() const { return m_resaltado; }
    // The list of the novel's variables, read when first shown.
    void MuestraVariables();
    ListaVariables* Variables() const { return m_variables.get(); }

    // Undoes or redoes the latest change to the scene graph; nothing when there is none, nor
    // while the activity panel is open.
    void Deshace();
    void Rehace();
    const HistorialEdicion& Historial() const { return m_historial; }

    // The scenes picked out on the canvas, to move, remove and copy together. Picking changes
    // nothing of the novel, so it is no step to undo.
    const SeleccionEscenas& Seleccion() const { return m_seleccion; }
    bool EstaSeleccionada(qint32 identidad) const { return m_seleccion.Contiene(identidad); }
    void AlternaSeleccion(const Escena& escena);
    // Whether any scene was picked out, or let go.
    bool SeleccionaTodas();
    // Adds every scene whose node lies wholly inside a rectangle of the screen.
    bool SeleccionaEn(const QRectF& pantalla);
    bool SueltaSeleccion();
    // Removes the picked scenes as one step, as removing each in turn would.
    bool QuitaSeleccion();
    // Puts the picked scenes on the clipboard; cutting then removes them as one step.
    bool CopiaSeleccion();
    bool CortaSeleccion();
    // Adds the clipboard's scenes as one step, the top left of the group at the pointer, and
    // picks them out. Nothing, logged, when the clipboard holds no scenes or scenes it cannot read.
    bool Pega();
    // A copy of the picked scenes beside them as one step; the clipboard stays as it was.
    bool DuplicaSeleccion();
    // Whether the author changed the novel since it was started, loaded or saved.
    bool TieneCambiosSinGuardar() const { return m_sinGuardar && CuentaEscenas() > 0; }
    // A save has written every change.
    void MarcaGuardada() { m_sinGuardar = false; }
    // The novel holds work that no novel file has, as a restored recovery copy does.
    void MarcaCambiada() { m_sinGuardar = true; }
    // A scene's activity, picture or sound changed from `antes` by a panel of the application.
    void AnotaValores(const Escena& escena, const Documento::DatosEscena& antes);
    // A node dragged by the author: where it stood as the drag began, and where it stands now.
    void EmpiezaMovimiento(const Escena& movida);
    void AnotaMovimiento(const Escena& movida);
    // A dragged node moved to the world position `posicion`: written into its scene, noted, and
    // its connectors placed at once.
    void MueveEscena(Escena& movida, const QPointF& posicion);
    // The scene of an identity; none for none or a scene not on the canvas.
    Escena* EscenaDeIdentidad(qint32 buscada) const;
    void RefrescaConectores();
    // Only the connectors of a moved scene follow it: its exits and the exits that lead to it.
    void RefrescaConectoresDe(const Escena& movida);
    // How many connectors were placed since the editor was made, for whoever checks that a
    // move places only its own.
    quint64 ConectoresColocados() const { return m_colocados; }
    // What a node's buttons or a tap on it ask for.
    void AtiendePedido(Escena& escena, Escena::Pedido pedido);
    // A node destroyed: its place in the record is free again.
    void OlvidaEscena(quint32 lugar);
    // The connectors are drawn afresh on the next frame.
    void PideRefresco() { m_refrescandoConectores = true; }

    // The novel as its table: none without scenes. Resource paths are relative to the file at
    // ruta, or named by their package entries when rutas collects them.
    std::optional<Quelt::Tabla> TomaDatos(const QString& ruta, bool publicada,
                                          Quelt::DiccionarioOrdenado<QString>* rutas);
    // Builds the scenes of a novel table read from the file at ruta after those already here:
    // scenes, then their exits, then the start scene. False for none, a published novel while
    // editing, or a table that lacks a key or holds another kind, which takes back what it made.
    bool PoneDatos(const Quelt::Tabla* tabla, const QString& ruta);
    // What the novel file at ruta is written from, as the scenes stand now.
    EscritoNovela TomaEscrito(const QString& ruta);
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

    // The number of scenes, and scene `indice` counting from 1, in the model's order.
    int CuentaEscenas() const;
    Escena* EscenaEn(int indice) const;

    // The record of the scenes, which references read.
    const RegistroEscenas& Registro() const { return m_registro; }
    // The drawing of an exit's connector, once the exit has had a target while connectors were drawn.
    Conector* ConectorDe(const Escena& escena, int salida);

    // How the editor asks its owner what the application is doing.
    void PreguntaEstado(std::function<Estado()> estado) { m_estadoAplicacion = std::move(estado); }

    // A text of the novel's header, which is the model's: a text of none reads as the null text,
    // and the null text written is none.
    using TextoCabecera = std::optional<QString> Documento::CabeceraNovela::*;
    QString LeeCabecera(TextoCabecera campo) const;
    void PoneCabecera(TextoCabecera campo, const QString& texto);
    // The scene template: read when the first scene needs it, not when the editor is made. It
    // stays off the canvas; its parts paint every node not being edited.
    QWidget* Plantilla();
    const AspectoNodo& Aspecto();
    // A fresh copy of the template's widgets, for the node being edited; null when the
    // template cannot be read.
    QWidget* CopiaNodo();
    // The thumbnail of a picture, one for every node that shows it; null for none.
    platform::ImageElement* MiniaturaDe(const std::optional<QString>& ruta) const;
    // Keeps a picture already shown as the thumbnail of its path, for the nodes that paint it.
    void GuardaMiniatura(const std::optional<QString>& ruta, std::shared_ptr<platform::DisplayImage> imagen);
    // The start scene, and the scene being edited; none when there is none.
    Escena* EscenaInicio() const { return m_escenaInicio.get(); }
    Escena* EscenaActual() const { return m_escenaActual.get(); }
    // The editing canvas: the interface plane on which the nodes are placed.
    platform::Canvas* Lienzo() const { return m_lienzo; }

    // The novel file this novel was loaded from or last saved to; empty for a new novel.
    const QString& RutaNovela() const { return m_rutaNovela; }
    void PoneRutaNovela(const QString& ruta) { m_rutaNovela = ruta; }
    // The resources through which the editor's pictures load, and their sizes.
    Quelt::Recursos& Recursos() { return m_recursos; }
    // The panel of the scene's activity, where the screen has one.
    QWidget* PanelActividad() const { return m_actividad; }
    // The look of exit k's connectors, and its colour; none past the last exit.
    const platform::SharedMaterial& MaterialSalida(size_t k) const;
    // The layer the connectors are drawn in.
    platform::ConnectorLayer* CapaConectores() const { return m_conectores; }
    // Whether the connectors wait to be drawn afresh on the next frame.
    bool RefrescoPendiente() const { return m_refrescandoConectores; }
    // Takes the pending refresh, as a frame does before it draws them: whether one was pending.
    bool TomaRefresco() { return std::exchange(m_refrescandoConectores, false); }
    // The fill of a node not being edited, and of the node being edited.
    const QColor& ColorEscenaNormal() const { return m_colorEscenaNormal; }
    const QColor& ColorEscenaEditada() const { return m_colorEscenaEditada; }
    // The scene the next connection starts from; none before the first tap of a connection.
    Escena* EscenaElegida() const { return m_escenaElegida.get(); }

    // The exit the next connection links, counting from 0; passing on from the last comes back
    // to the first.
    qint32 SalidaConexion() const { return m_salidaConexion; }
    void PoneSalidaConexion(qint32 salida);
    void PasaSalidaConexion();
    // The connection source, marked on its node in the colour of the exit to link.
    void PoneEscenaElegida(Escena* elegida);
    // Draws a node over every other; the node drawn on top, none on an empty canvas.
    void SubeNodo(QGraphicsItem& nodo);
    QGraphicsItem* NodoEncima() const { return m_encima; }

    // The screen description file of the scene template, read once while the editor is made.
    static inline const QString plantillaEscena = QStringLiteral("escena.ui");

signals:
    // The editor holds no novel any more.
    void limpiado();
    // A load begins from nothing: what the player showed goes too.
    void cargaEmpezada();
    // A loaded table held identities more than once: so many later scenes took new ones.
    void identidadesRenovadas(int cuantas);
    // The editor's first frame on screen.
    void mostrado();
    // The author changed the scene graph, or undid or redid a change.
    void cambiado();
    // The node buttons that belong to the application: play from a scene, open its activity.
    void reproduccionPedida(Escena* escena);
    void actividadPedida(Escena* escena);
    // A key that saves, loads or starts a novel.
    void atajoArchivo(AtajosEditor::Atajo atajo);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // Whether the author is editing now: only then are connectors drawn and thumbnails fetched.
    // Without an owner (a test, a measurement) the editor is always editing.
    bool Editando() const;
    // The state a novel is read in, which decides whether a published one may load: the
    // application's, or a reader's without an owner.
    Estado EstadoDeCarga() const;
    // The view of the model: a node for each scene it announces, and the start marker.
    void EscuchaModelo();
    void EscuchaIdentidades();
    Escena* HazNodo(qint32 identidad);
    void QuitaNodo(qint32 identidad);
    void QuitaNodos();
    // Takes a whole novel's nodes off the canvas in one pass; they go in later frames.
    void ApartaNodos(std::vector<NodoEscena*> nodos);
    void BorraQuitados();
    void BorraApartados();
    void RehaceNodos();
    void PintaInicio();
    void CambiaNodo(qint32 identidad);
    // Pans move every node on the interface plane: where they stand goes into the model.
    void AsientaPosiciones();
    void PreparaLienzo();
    // Moves the pan offset by a shift in the canvas's own units.
    void DesplazaEscenas(const QPointF& enPlano);
    // Follows the zoom: past the cards' threshold the items paint nothing and the edited node's
    // widgets hide, for the cards stand in for them; back again on the near side.
    void SigueDibujo();
    // Scenes came, went or changed: the cards, the graph's outline and the map follow.
    void CambiaEscenas();
    // A node a drag moves: the outline only grows by it, and the map is drawn again once the
    // drag ends, so that a drag frame walks no other node.
    void MueveEnContorno(qint32 identidad);
    void AsientaContorno();
    // Shows the overview map while the view leaves some of the graph out, and hides it otherwise.
    void SigueMapa();
    void PreparaPlantilla();
    Escena* HazEscena();
    // Places the five connectors of a scene, exit 4 first, from anchors already placed.
    void ColocaConectores(const Escena& escena);
    void ColocaConector(const Escena& escena, size_t salida);
    // Marks where the connector passes under nodes that are neither of its ends.
    // Where the arrow head of exit k, from `salida` to `entrada` on the screen, looks back to.
    QPointF LlegadaConector(const QPointF& salida, const QPointF& entrada, size_t k);
    void MarcaTramosEncima(Conector& dibujo, const Escena& fuente, size_t k, const Escena& destino);
    void AccionaAtajo(AtajosEditor::Atajo atajo);
    bool AccionaAtajoSeleccion(AtajosSeleccion::Atajo atajo);
    // Adds copied scenes moved by desplazamiento as one step, and picks them out.
    bool PegaEscenas(const std::vector<Documento::DatosEscena>& escenas, const QPointF& desplazamiento);
    // Half a node's size on the screen at the present zoom.
    QPointF MitadNodo() const;
    void RepintaSeleccion(const QSet<qint32>& identidades);
    // A drag of one of several picked scenes moves them all.
    void EmpiezaMovimientoSeleccion(const Escena& movida);
    bool MueveSeleccion(Escena& movida, const QPointF& posicion);
    // The tools of the editor's bars that the editor itself answers.
    void UneHerramientas();
    // The links of the scene singled out stand out, the others step back: only their looks
    // change, nothing is placed again.
    void PintaResaltado(Conector& dibujo, size_t salida, qint32 fuente, qint32 destino);
    void AplicaResaltado();
    // Writes a scene's position into the model, where its node follows.
    void PonePosicionModelo(qint32 identidad, const QPointF& posicion);
    // Draws the connectors that wait and shows the empty canvas's hint only while it is empty.
    void AsientaVista();
    // Pans the canvas as little as brings the edited node wholly into that part.
    void MuestraEntera(const Escena& editada);
    // Only the scene being edited is typed into: its fields alone are listened to, while it is.
    void EscuchaCampos(Escena& editada);
    void DejaCampos();
    void Anota(CambioEdicion::Cambio cambio);
    void AnotaTexto(const Escena& escrita, CambioEdicion::Campo campo, const QString& texto);
    void AnotaQuita(Escena& quitada);
    void AnotaConexion(Escena& fuente, size_t salida, Escena* destino);
    enum class Sentido { deshaciendo, rehaciendo };
    void Aplica(const CambioEdicion::Cambio& cambio, Sentido sentido);
    void AplicaPaso(const CambioEdicion::Cambio& cambio, Sentido sentido);
    // Whether undo and redo must wait for a panel that edits a scene.
    bool HistorialEnEspera() const;
    void RecuerdaTextos();
    // The thumbnail of the scene's picture, asked for once for every scene that shows it.
    void MuestraMiniatura(Escena& escena);
    // A picture arrived: every node that shows it paints it, the edited one in its widget.
    void LlegaMiniatura(const QString& ruta);
    void QuitaMiniaturas();
    platform::ImageElement* HazMiniatura(const QString& ruta);
    // Raises the thumbnails still waiting of the nodes in or near the view to the front of the
    // fetches, those in view first.
    void AdelantaMiniaturas();

    std::function<Estado()> m_estadoAplicacion;
    ReferenciaEscena m_escenaInicio;
    ReferenciaEscena m_escenaActual;
    QPointer<QWidget> m_menu;
    QPointer<QWidget> m_menuNovela;
    QPointer<Opciones> m_opciones;
    QPointer<platform::Canvas> m_lienzo;
    // The novel menu's field that finds scenes by their texts.
    QPointer<QLineEdit> m_busquedaEscenas;
    // Beside it, what the last search found.
    QPointer<QLabel> m_resultadoBusqueda;
    QString m_rutaNovela;
    std::unique_ptr<Conector> m_conector;
    QPointer<platform::ConnectorLayer> m_conectores;
    float m_anchoConector = 0.05f;
    std::vector<platform::SharedMaterial> m_materialesConectores;
    bool m_refrescandoConectores = false;
    QPointer<QWidget> m_herramientas;
    QPointer<QWidget> m_actividad;
    QColor m_colorEscenaNormal{236, 239, 244};
    QColor m_colorEscenaEditada{255, 244, 200};
    ReferenciaEscena m_escenaElegida;
    Quelt::Recursos m_recursos;
    QPointF m_posicionInicial;
    // What a new author reads on an empty canvas.
    QPointer<QWidget> m_pistaLienzo;
    std::unique_ptr<Documento::ModeloNovela> m_modeloPropio = std::make_unique<Documento::ModeloNovela>();
    QPointer<Documento::ModeloNovela> m_modelo = m_modeloPropio.get();
    std::vector<QMetaObject::Connection> m_conexionesModelo;
    QMetaObject::Connection m_conexionIdentidades;
    enum class Vista { unida, suelta };
    Vista m_vista = Vista::suelta;
    QHash<qint32, QPointer<Escena>> m_nodos;
    bool m_mostrado = false;
    qint32 m_salidaConexion = 0;
    QPointer<QWidget> m_plantilla;
    AspectoNodo m_aspecto;
    bool m_herramientasListas = false;
    bool m_plantillaLeida = false;
    QHash<QString, QPointer<platform::ImageElement>> m_miniaturas;
    std::optional<bool> m_informarPintado;
    RegistroEscenas m_registro;
    BusquedaEscenas m_busqueda{*this};
    HistorialEdicion m_historial;
    // Counts gestures, so that the moves of one drag and the keystrokes of one edit make one step.
    quint64 m_gesto = 1;
    // While a step is undone or redone the changes it makes are not changes of the author's.
    bool m_aplicando = false;
    bool m_sinGuardar = false;
    // The texts of the scene being edited as its last change left them.
    std::array<QString, 3> m_textosEditados;
    std::array<QMetaObject::Connection, 3> m_camposEscuchados;
    QPointF m_movimientoAntes;
    // The exits that lead to the scene being dragged, found as the drag begins.
    std::vector<std::pair<qint32, size_t>> m_entrantes;
    // While a drag writes where its node stands: the drag places its connectors itself.
    bool m_moviendo = false;
    quint64 m_colocados = 0;
    // The nodes are items of the canvas's own: stacked by a rising value, raised in constant time.
    double m_cima = 0;
    QPointer<NodoEscena> m_encima;
    // The hidden holder of the template and of the thumbnails.
    QPointer<QWidget> m_guardaNodos;
    QPointF m_panInicial;
    AtajosEditor* m_atajos = nullptr;
    AtajosSeleccion* m_atajosSeleccion = nullptr;
    SeleccionEscenas m_seleccion;
    Rejilla m_rejilla = Rejilla::libre;
    ResaltadoEnlaces m_resaltado;
    std::optional<qint32> m_sobrevolada;
    std::unique_ptr<ListaVariables> m_variables;
    std::vector<Escena*> m_refrescadas;
    // The items of the nodes taken out in this frame, which may be answering an event of their
    // own: they go, and their records with them, at the end of the frame.
    std::vector<QPointer<NodoEscena>> m_quitados;
    // The items of a whole novel taken out at once, already off the canvas: their scenes go at
    // the end of the frame, the items a few at a time in the frames after, once the next novel
    // is painted, so that no frame pays for them all.
    std::vector<std::unique_ptr<NodoEscena>> m_apartadosAhora;
    std::vector<std::unique_ptr<NodoEscena>> m_apartados;
    // Their connectors, hidden: they go as their items do.
    std::vector<std::unique_ptr<Conector>> m_conectoresApartados;
    static constexpr size_t apartadosPorCuadro = 500;
    TarjetasEscenas m_tarjetas{*this};
    Dibujo m_dibujo = Dibujo::nodos;
    // The edited node's widgets, hidden while the cards stand in for the nodes.
    QPointer<QGraphicsProxyWidget> m_edicionOculta;
    // The rectangle the scenes span in the graphics scene, found again after they change.
    std::optional<QRectF> m_contornoEscenas;
    // Nodes moved since the map was last drawn, which it takes in when the move ends.
    bool m_contornoMovido = false;
    QPointer<MapaGeneral> m_mapa;
};
