#pragma once

#include "document/datosescena.h"
#include "document/estado.h"
#include "document/rutasnovela.h"
#include "document/textonovela.h"
#include "document/valor.h"
#include "platform/engine/expected.h"
#include "quelt/diccionario_ordenado.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace Documento {

// The one model of a novel: its header texts, its scenes keyed by identity in a stable order and
// its start scene. The order is the order in which scenes were made or loaded; editing a scene,
// drawing it or playing it never changes it, and it is the order the novel table lists them in.
// Every change is announced by one signal, after the model is whole again.
class ModeloNovela : public QObject {
    Q_OBJECT
public:
    // What it takes to put a removed scene back as it was: its values, its place in the order,
    // the exits of other scenes that led to it and whether it was the start scene.
    struct Quitada {
        DatosEscena escena;
        quint64 lugar = 0;
        // Source identity and exit index.
        std::vector<std::pair<qint32, int>> entradas;
        bool eraInicio = false;
    };

    // How the pictures' and sounds' paths pass between a table and the model: resolved against
    // the novel file on reading and related to it on taking, as the editor and the player hold
    // them; or kept as the table stores them, as the companion shows and builds a novel.
    enum class FormaRutas : quint8 { resueltas, guardadas };

    explicit ModeloNovela(QObject* parent = nullptr);

    const CabeceraNovela& Cabecera() const { return m_cabecera; }
    void PoneCabecera(const CabeceraNovela& cabecera);
    // The header becomes this one whole: a text of none is none now.
    void CambiaCabecera(const CabeceraNovela& cabecera);
    // A new novel: a new identity, no author, version "1", created today. Title and scenes stay.
    void Inicia();
    // No scene, no start scene, identities handed out from 0 again; the header loses its
    // identity, author and creation date, its version is "1", and its title stays.
    void Limpia();

    // The scenes in the model's order.
    const std::vector<DatosEscena>& Escenas() const { return m_escenas; }
    qsizetype Cuenta() const { return qsizetype(m_escenas.size()); }
    // The values of a scene; null for an identity no scene has.
    const DatosEscena* DatosDe(qint32 identidad) const;
    // The position of a scene in the model's order, which is its place in a saved list.
    std::optional<qsizetype> Indice(qint32 identidad) const;
    std::optional<qint32> Inicio() const { return m_inicio; }
    // The identity the next new scene takes.
    qint64 SiguienteIdentidad() const { return m_cuenta; }
    // What it takes to put the scene back at its place once removed; none for an identity no
    // scene has.
    std::optional<Quitada> ComoQuitada(qint32 identidad) const;

    // A new scene at posicion with a fresh identity, placed last; the first scene of a novel
    // becomes its start scene.
    qint32 CreaEscena(const QPointF& posicion = {});
    // A scene with the values and identity given, placed last; an exit to no scene of the model
    // yet leads nowhere. The first scene of a novel becomes its start scene. False when a scene
    // holds that identity.
    bool AgregaEscena(const DatosEscena& datos);
    // Removes the scene: exits that led to it lead nowhere, and when it was the start scene the
    // last scene left in the order takes that role. None for an identity no scene has.
    std::optional<Quitada> QuitaEscena(qint32 identidad);
    // Puts a removed scene back at its old place, with the exits that led to it and its start
    // role. False when a scene holds its identity now.
    bool PoneDeVuelta(const Quitada& quitada);
    // Sets every value of the scene named by datos.identidad; an exit to no scene of the model
    // leads nowhere. False for an identity no scene has.
    bool PoneEscena(const DatosEscena& datos);
    // Exit salida of fuente leads to destino, or nowhere for none. False for a source or target
    // no scene has, or an exit outside the five.
    bool ConectaSalida(qint32 fuente, int salida, std::optional<qint32> destino);
    // None only while the novel has no scene. False for an identity no scene has.
    bool PoneInicio(std::optional<qint32> identidad);

    // The novel as its table, none without scenes. Resource paths are relative to the file at
    // ruta, or named by their package entries when rutas collects them; kept as the model holds
    // them in the form guardadas.
    std::optional<Quelt::Tabla> TomaDatos(const QString& ruta, bool publicada,
                                          Quelt::DiccionarioOrdenado<QString>* rutas,
                                          FormaRutas forma = FormaRutas::resueltas) const;
    // Adds the scenes of a novel table read from the file at ruta after those already here:
    // scenes, then their exits, then the start scene. False for none, a published novel while
    // estado is editing, or a table that lacks a key or holds another kind, which leaves the
    // model as it was. A table below the first version loads nothing and gives true. Version 1
    // numbers its scenes as they are made; from version 2 on each keeps its stored identity,
    // and a scene that repeats an earlier one's takes a new identity.
    bool PoneDatos(const Quelt::Tabla* tabla, const QString& ruta, Estado estado);
    // PoneDatos, saying why a table does not load: the key that is missing or holds another
    // kind, and the scene by its position in the table, as in
    // scene 1: "ls" is not a list of five scene positions or -1
    // In the form guardadas the paths stay as the table stores them.
    [[nodiscard]] platform::Expected<void> LeeDatos(const Quelt::Tabla* tabla, const QString& ruta,
                                                    Estado estado, FormaRutas forma = FormaRutas::resueltas);

    // One scene as its table; exit targets by their position in the model's order.
    std::optional<Quelt::Tabla> TomaDatosEscena(qint32 identidad, const QString& ruta,
                                                Quelt::DiccionarioOrdenado<QString>* rutas,
                                                RutasNovela::Relativas* relativas = nullptr) const;
    // Fills a scene from its table read from a file at ruta: pass 1 its own values (and from
    // version 2 on its stored identity), pass 2 its exits by position in the model's order.
    // False when the table lacks a key or holds another kind there, or the stored identity is
    // another scene's; a table of none, or another pass, changes nothing.
    bool PoneDatosEscena(qint32 identidad, const Quelt::Tabla* tabla, const QString& ruta, qint32 version,
                         qint32 paso);

signals:
    void cabeceraCambiada();
    void escenaCreada(qint32 identidad);
    // After the exits that led to it were cleared; each of those is announced after it.
    void escenaQuitada(qint32 identidad);
    // Any of its values, exits included; a scene table's pass 2 too.
    void escenaCambiada(qint32 identidad);
    void salidaConectada(qint32 fuente, int salida);
    void inicioCambiado();
    // A scene table's pass 1 gave a scene its stored identity: exits and the start role follow it.
    void identidadCambiada(qint32 antigua, qint32 nueva);
    // The scene identities changed wholesale: emptied, or a novel table loaded. A view rebuilds.
    void reiniciado();
    // A loaded table held identities more than once: so many later scenes took new ones, handed
    // out once every kept identity was known. The load also logs it in one line.
    void identidadesRenovadas(int cuantas);

private:
    qint32 IdentidadNueva();
    // Raises the counter above identidad.
    void CuentaIdentidad(qint32 identidad);
    void Agrega(DatosEscena datos, quint64 lugar);
    DatosEscena* Mutable(qint32 identidad);
    void RehaceIndices() const;
    // Each exit to no scene of the model leads nowhere.
    void LimpiaSalidas(DatosEscena& datos) const;
    Quelt::Tabla TablaDe(const DatosEscena& escena, const QString& ruta,
                         Quelt::DiccionarioOrdenado<QString>* rutas, RutasNovela::Relativas* relativas,
                         FormaRutas forma = FormaRutas::resueltas) const;
    // Fails naming the key of what is wrong.
    platform::Expected<DatosEscena> LeeValores(const DatosEscena& actual, const Quelt::Tabla& tabla,
                                               const QString& ruta, qint32 version,
                                               FormaRutas forma = FormaRutas::resueltas) const;
    // The exits of actual after its scene table, positions counted from desde among cuenta scenes.
    platform::Expected<DatosEscena::Siguientes>
    LeeSalidas(const DatosEscena& actual, const Quelt::Tabla& tabla, qsizetype desde, qsizetype cuenta) const;

    CabeceraNovela m_cabecera = {};
    std::vector<DatosEscena> m_escenas;
    // Each scene's place in the order, parallel to m_escenas and rising along it.
    std::vector<quint64> m_lugares;
    quint64 m_siguienteLugar = 0;
    // Identity to position in m_escenas, rebuilt on first need after a removal or a put-back.
    mutable QHash<qint32, qsizetype> m_indices;
    mutable bool m_indicesAlDia = true;
    std::optional<qint32> m_inicio;
    // Above every identity seen, until it cannot go higher.
    qint64 m_cuenta = 0;
    // Every identity from 0 below this is a scene's: where the search for a free one resumes.
    qint64 m_libreDesde = 0;
};

} // namespace Documento
