#pragma once

#include "app/archivo.h"
#include "app/cierres.h"
#include "app/edicionactividad.h"
#include "app/edicionnovela.h"
#include "app/posicioneslectura.h"
#include "app/preferencias.h"
#include "app/publicador.h"
#include "app/recuperacion.h"
#include "document/datosescena.h"
#include "document/estado.h"
#include "document/modelonovela.h"
#include "document/paquetenovela.h"
#include "document/texto.h"
#include "document/valor.h"
#include "platform/cloud/cloud_storage.h"
#include "platform/device/system_language.h"
#include "platform/engine/component.h"
#include "quelt/diccionario_ordenado.h"

#include <QLabel>
#include <QPointer>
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
class Publicacion;
class Traductor;
class Revision;

namespace platform {
class ImageElement;
class ResourceRequest;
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

    static inline const QString& archivoPreferencias = Preferencias::archivo;
    static inline const QString& archivoPreferenciasRespaldo = Preferencias::archivoRespaldo;
    static constexpr qint32 versionPreferencias = Preferencias::version;
    // Configuration values, bound from the configuration when the screen is loaded; the
    // cipher keys' defaults live only there.
    static inline QString llave1;
    static inline QString llave2;
    static inline QString servidor;
    static inline NovelasVisuales* _ = nullptr;

    // How the opening of a novel file, to read or to edit, ended.
    enum class Apertura { abierta, fallida };

    explicit NovelasVisuales(QWidget& pantalla);
    ~NovelasVisuales() override;

    void bind(platform::Binder& binder) override;
    void wake() override;
    void start() override;
    void update() override;

    // The interface language for a system language code.
    static QString IdiomaDeCodigo(int codigo);
    static QString RutaPreferencias();
    static QString RutaPreferenciasRespaldo();

    void Inicia();
    void Prepara();
    // Reads the settings file; the start screen says so when a damaged file was set aside.
    void CargaConfiguracion();
    void SaleNovela();
    void CierraConversion();
    void AbreTienda();
    void AbreComunidad();
    void AbrePropina();
    void AbreGustar();
    void Traduce();
    void CierraTraductor();
    // The story check over the editor's graph, listed on the check panel.
    void RevisaNovela();
    void CierraRevision();
    void MuestraInformacion();
    void PasaGuia();
    void PasaDirectorio();
    void PasaCondicionesDirectorio();
    void PasaAdicionDirectorio();
    void PasaCuenta();
    void CierraInformacion();
    void CierraAyudaSalida();
    // Publishing: the form, the package it writes and the upload.
    Publicador& PublicadorNovela() { return m_publicador; }
    // Editing: the editor's buttons, undo and redo, the question asked before unsaved
    // changes go, and the recovery copies.
    EdicionNovela& Edicion() { return m_edicion; }
    // Editing the activity of the scene being edited, in the activity panel.
    EdicionActividad& EdicionDeActividad() { return m_actividad; }
    void ReproduceNovela();
    void CargaNovela();
    void GuardaNovela();
    // A file opened from outside, as a desktop opens it: read as the play button reads it,
    // or loaded into the editor.
    void ReproduceArchivo(const QString& rutaArchivo);
    void EditaArchivo(const QString& rutaArchivo);
    // Plays from the scene being edited.
    void ReproduceEscena();
    void ContinuaEscena(qint32 indice);
    // The reading positions kept in the play menu's slots.
    PosicionesLectura& Posiciones() { return posiciones; }

    Estado estado = iniciando;
    QPointer<QWidget> interfaz;
    QPointer<Inicio> inicio;
    // The one model of the novel, of which the editor and the player are views.
    ModeloNovela modelo;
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
    Recuperacion recuperacion;
    QString paginaComunidad;
    QString paginaPropina;
    QString paginaGustar;
    // A system language code to start in; `unknown` starts in the device's language.
    qint32 idiomaPrueba = qint32(platform::SystemLanguage::unknown);
    qint32 anchoPantalla = 0;
    qint32 largoPantalla = 0;
    QPointer<platform::SoundPlayer> reproductorSonido;
    std::optional<QString> rutaSonido;
    Preferencias preferencias;
    // The start screen's line that says the settings file was damaged.
    QPointer<QLabel> avisoPreferencias;
    std::shared_ptr<Texto> ruta = std::make_shared<Texto>();
    // The folder of the package being read, removed when the reading ends.
    QString carpetaPaquete;
    // The panels that Esc closes; a panel joins with its own close operation.
    Cierres cierres;

signals:
    // A novel file given to read or to edit is loaded, or could not be (the reason is logged).
    // A reading's first scene shows later, when the player says so.
    void aperturaTerminada(NovelasVisuales::Apertura apertura);

private:
    // Counts the readings ended, so that a package extracted for one that has ended is dropped.
    quint64 lectura = 0;

    void UnePanelesCerrables();
    // Each subject's file registers the handlers of its own buttons.
    void OfreceManejadores(platform::Binder& binder);
    void OfreceManejadoresPaneles(platform::Binder& binder);
    void OfreceManejadoresEdicion(platform::Binder& binder);
    void OfreceManejadoresArchivos(platform::Binder& binder);
    void EscuchaArchivo();
    void UneArchivoCerrable();
    void AbreArchivo(Archivo::Accion accion, std::shared_ptr<Texto> holder);
    // The cipher key text of a novel-file operation.
    QString LlaveCifrado() const;
    void EmpiezaAccion(const Archivo::Aceptado& aceptada);
    void LeeNovela(const QString& rutaLeida);
    void TerminaExtraccion(quint64 empezada, platform::Expected<Quelt::PaqueteExtraido> extraido);
    // Shows the player and fetches the novel text at nombre into it.
    void MuestraLectura(const QString& nombre);
    void TerminaCargaLectura(const QString& nombre, const platform::ResourceRequest* respuesta);
    // Reads the novel text into the model alone: a reading makes no editor node.
    bool CargaLectura(const QString& texto, const QString& nombre);
    // Plays from the scene of that identity, from inside the editor.
    void ReproduceDesde(std::optional<qint32> identidad);
    // Back in the editor after a play from it, the scene being read is the one edited.
    void VuelveAEscenaLeida();
    // The reading is over: the folder of its package goes.
    void TerminaLectura();
    void CargaEnEditor();
    void GuardaArchivoNovela(const Archivo::Aceptado& aceptada);
    static std::optional<QString> TextoRespuesta(const QString& nombre,
                                                 const platform::ResourceRequest* respuesta);
    static QString CarpetaDe(const QString& rutaArchivo);
    void OfreceManejadoresReproduccion(platform::Binder& binder);
    void OfreceManejadoresRevision(platform::Binder& binder);
    void UneRevisionCerrable();
    void OfreceManejadoresEstados(platform::Binder& binder);
    // Gives the player what it reads of the controller.
    void PreparaReproduccion();
    void PreparaEstados();
    // The reading positions, wired to the player, the novel being read and the sound.
    PosicionesLectura::Entorno EntornoPosiciones();
    PosicionesLectura posiciones{preferencias, EntornoPosiciones()};
    void EscuchaComponentes();
    void EligeIdioma();
    void Abre(const char* nombre, const QString& pagina) const;
    Publicador m_publicador{
        {editor, archivo, publicacion, servidor, llave1, llave2, platform::CloudStorage::main()}};
    // Editing, wired to the application state and the path of the novel file.
    EdicionNovela::Entorno EntornoEdicion();
    EdicionNovela m_edicion{
        {editor, inicio, novela, descarte, ofertaCopias, recuperacion, cierres, llave1, llave2},
        EntornoEdicion()};
    EdicionActividad m_actividad{{editor, novela, archivo, reproductorSonido}};
};
