#pragma once

#include "app/ajustesaplicacion.h"
#include "app/apertura.h"
#include "app/archivo.h"
#include "app/archivosnovela.h"
#include "app/cierres.h"
#include "app/continuacionlectura.h"
#include "app/edicionactividad.h"
#include "app/edicionnovela.h"
#include "app/lecturanovela.h"
#include "app/posicioneslectura.h"
#include "app/preferencias.h"
#include "app/preferenciaslectura.h"
#include "app/publicador.h"
#include "app/recuperacion.h"
#include "document/datosescena.h"
#include "document/estado.h"
#include "document/modelonovela.h"
#include "document/texto.h"
#include "document/valor.h"
#include "editor/atajoseditor.h"
#include "platform/cloud/cloud_storage.h"
#include "platform/device/system_language.h"
#include "platform/engine/component.h"
#include "quelt/diccionario_ordenado.h"

#include <QLabel>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class EditorNovela;
class Informacion;
class Inicio;
class Novela;
class PanelPreferencias;
class PanelesLaterales;
class Publicacion;
class RevisionEdicion;
class Traductor;
class Revision;

namespace platform {
class ImageElement;
class SoundPlayer;
} // namespace platform

// The application controller: start-up, interface language, the settings file, the
// application state and the routing between the screens and panels. Its public
// operations are the handlers that the screen's buttons call by name.
class NovelasVisuales : public platform::Component {
    Q_OBJECT
public:
    using Estado = ::Estado;
    using enum ::Estado;

    static inline NovelasVisuales* _ = nullptr;

    using Apertura = ::Apertura;

    explicit NovelasVisuales(QWidget& pantalla);
    ~NovelasVisuales() override;

    void bind(platform::Binder& binder) override;
    // The configuration values the subjects read, as the screen's binding took them; given
    // others, every subject reads those from then on.
    const AjustesAplicacion& Ajustes() const { return m_ajustes; }
    void PoneAjustes(AjustesAplicacion ajustes);
    void wake() override;
    void start() override;
    void update() override;

    // The subjects the controller routes between, each behind its own interface.
    struct Sujetos {
        // The file actions and the file panel; reading a novel or package, and playing.
        ArchivosNovela& archivos;
        LecturaNovela& lectura;
        // The reading positions kept in the play menu's slots.
        PosicionesLectura& posiciones;
        // Editing: the editor's buttons, undo and redo, the question asked before unsaved
        // changes go, and the recovery copies.
        EdicionNovela& edicion;
        // Editing the activity of the scene being edited, in the activity panel.
        EdicionActividad& actividad;
        // Publishing: the form, the package it writes and the upload.
        Publicador& publicador;
        // The side panels, and the story check over the novel being edited.
        PanelesLaterales& paneles;
        RevisionEdicion& revisiones;
    };
    Sujetos Partes();

    Estado EstadoActual() const { return m_estado; }
    void PoneEstado(Estado estado);
    // The reader's settings for reading, kept in the settings file.
    PreferenciasLectura& Lectura() { return m_preferenciasLectura; }
    // The size of the screen as the last frame found it.
    QSize TamanoPantalla() const { return m_tamanoPantalla; }

    // Returns to the start screen, leaving the editor and the reading.
    void Inicia();
    void SaleNovela();

    QPointer<QWidget> interfaz;
    QPointer<Inicio> inicio;
    QPointer<EditorNovela> editor;
    std::vector<platform::ImageElement*> fondos;
    QPointer<Novela> novela;
    QPointer<Publicacion> publicacion;
    QPointer<Archivo> archivo;
    QPointer<Traductor> traductor;
    QPointer<Revision> revision;
    QPointer<QWidget> conversion;
    QPointer<Informacion> informacion;
    // The question asked before unsaved changes are thrown away.
    QPointer<QWidget> descarte;
    // The copies that ended runs left, offered as an edit begins.
    QPointer<QWidget> ofertaCopias;
    QPointer<platform::SoundPlayer> reproductorSonido;
    // The start screen's line that says the settings file was damaged.
    QPointer<QLabel> avisoPreferencias;
    // The preferences panel, over every screen.
    QPointer<PanelPreferencias> panelPreferencias;

signals:
    // A novel file given to read or to edit is loaded, or could not be (the reason is logged).
    // A reading's first scene shows later, when the player says so.
    void aperturaTerminada(NovelasVisuales::Apertura apertura);

private:
    Estado m_estado = iniciando;
    QSize m_tamanoPantalla;
    // The one model of the novel, of which the editor and the player are views.
    Documento::ModeloNovela modelo;
    Recuperacion recuperacion;
    Preferencias preferencias;
    std::shared_ptr<Texto> ruta = std::make_shared<Texto>();
    // The panels that Esc closes; a panel joins with its own close operation.
    Cierres cierres;

    void Prepara();
    // The window's title: the novel's while one is read or edited, the application's otherwise.
    void PoneTituloVentana();
    QString m_tituloAplicacion;
    // Reads the settings file; the start screen says so when a damaged file was set aside.
    void CargaConfiguracion();

    // Made as the screen is bound, with the panels and settings they are given.
    std::unique_ptr<PanelesLaterales> m_paneles;
    std::unique_ptr<RevisionEdicion> m_revisiones;

    void UnePanelesCerrables();
    // Each subject's file registers the handlers of its own buttons.
    void OfreceManejadores(platform::Binder& binder);
    void OfreceManejadoresEdicion(platform::Binder& binder);
    void OfreceManejadoresEstados(platform::Binder& binder);
    void PreparaEstados();
    // The reading positions, wired to the player, the novel being read and the sound.
    PosicionesLectura::Entorno EntornoPosiciones();
    PosicionesLectura posiciones{preferencias, EntornoPosiciones()};
    // Where the reader left off, and the quick position.
    ContinuacionLectura::Entorno EntornoContinuacion();
    ContinuacionLectura m_continuacion{preferencias, EntornoContinuacion()};
    void EscuchaComponentes();
    // A key of the editor's that saves, loads or starts a novel.
    void AtiendeAtajo(AtajosEditor::Atajo atajo);

    AjustesAplicacion m_ajustes;
    Publicador m_publicador{{editor, archivo, publicacion, m_ajustes, platform::CloudStorage::main()}};
    // Reading and the file actions, wired to the application state, the publisher's user key
    // and the editing that a picture or a load asks for.
    LecturaNovela::Entorno EntornoLectura();
    ArchivosNovela::Entorno EntornoArchivos();
    LecturaNovela m_lectura{{modelo, inicio, editor, novela, fondos, reproductorSonido, m_ajustes},
                            EntornoLectura()};
    ArchivosNovela m_archivos{{editor, archivo, ruta, recuperacion, cierres, m_ajustes}, EntornoArchivos()};
    // Editing, wired to the application state and the path of the novel file.
    EdicionNovela::Entorno EntornoEdicion();
    EdicionNovela m_edicion{
        {editor, inicio, novela, descarte, ofertaCopias, recuperacion, cierres, m_ajustes}, EntornoEdicion()};
    EdicionActividad m_actividad{{editor, novela, archivo, reproductorSonido}};
    PreferenciasLectura m_preferenciasLectura{{novela, panelPreferencias, reproductorSonido, preferencias,
                                               cierres, [this] { return widget().window(); }}};
};
