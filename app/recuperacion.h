#pragma once

#include "app/avisosnovela.h"
#include "app/copiadejada.h"
#include "editor/escritonovela.h"
#include "platform/engine/expected.h"
#include "platform/files/file_lock.h"

#include <QString>

#include <functional>
#include <future>
#include <optional>
#include <vector>

// The recovery copy of the novel being edited: a novel file in the data folder, written a
// moment after the author changes something, so that a run that ends without warning loses
// nothing. The scenes are read on the interface thread; the text is made and written on
// another, so no frame waits for it.
//
// Every run writes under a name of its own and holds the kernel lock of a lock file of that
// name for as long as it lives, so runs side by side never write over or take away each
// other's copy. A copy whose lock nobody holds was left by a run that has ended: it is offered
// until the author throws it away, or restores it and saves. This run's own copy goes when
// this run saves its novel or the author throws its changes away; loading another novel or
// emptying the editor keeps it.
class Recuperacion : public AvisosNovela {
public:
    static inline const QString prefijo = QStringLiteral("recovery-");
    static inline const QString extensionCopia = QStringLiteral(".kolma");
    static inline const QString extensionRegistro = QStringLiteral(".json");
    static inline const QString extensionMarca = QStringLiteral(".lock");
    // The single copy and the mark of a running editor that earlier versions of the program
    // left; such a pair is offered like any other copy left.
    static inline const QString archivoAntiguo = QStringLiteral("recovery.kolma");
    static inline const QString marcaAntigua = QStringLiteral("recovery.running");
    // Seconds of application time from the first change not yet in the copy to its writing.
    static constexpr double retraso = 1.0;

    Recuperacion();
    ~Recuperacion() override;
    Recuperacion(const Recuperacion&) = delete;
    Recuperacion& operator=(const Recuperacion&) = delete;

    // What the copies are made from and read with, and who hears of those offered.
    struct Fuente {
        // What the copy at a path is written from; none when the editor holds nothing worth
        // keeping.
        std::function<std::optional<EscritoNovela>(const QString& ruta)> toma{};
        // The cipher key text the copies are written and read under.
        QString llave{};
        // Told whenever the copies offered change.
        std::function<void()> dejadasCambiadas{};
    };
    // The paths of this run's copy, its record and its lock file.
    struct Rutas {
        QString copia;
        QString registro;
        QString marca;
    };

    void PoneFuente(Fuente fuente);
    // What the copy is made from has gone: nothing is taken from it or told any more.
    void Suelta();

    Rutas RutasPropias() const;

    // At start-up: takes this run's lock, then looks for copies left.
    void Empieza();
    // Looks again for copies left, by runs that may have ended since the last look.
    void Busca();
    // The copies left by ended runs that are offered, newest first.
    const std::vector<CopiaDejada>& Dejadas() const { return m_dejadas; }
    const CopiaDejada* Dejada(const QString& identidad) const;
    // The author threw a copy left away in its offer.
    void DescartaDejada(const QString& identidad);
    // A copy left now stands in the editor: it is no longer offered, and it goes once what
    // came from it is saved. Its novel keeps the path its record gives.
    void MarcaRestaurada(const QString& identidad);

    void NovelaCambiada() override;
    void NovelaGuardada(const QString& ruta) override;
    void NovelaReemplazada(const QString& ruta) override;
    // The author threw this run's unsaved changes away.
    void Descarta();

    // The author changed the novel at application time `ahora`.
    void Anota(double ahora);
    // Once a frame: starts writing the copy when it is due, and finishes a copy written.
    void Actualiza(double ahora);
    // Waits for a copy being written, and finishes it.
    void Espera();
    // The application is quitting: changes not yet in the copy are written at once.
    void EscribeDebida();

private:
    // The run ends: a copy of unsaved work stays for the next start.
    void Termina();
    QString Ruta() const;
    QString RutaRegistro() const;
    QString RutaMarca() const;
    QString RutaDe(const QString& identidad, const QString& extension) const;
    bool Tiene(const QString& identidad) const;
    std::optional<CopiaDejada> Antigua() const;
    // The title in a copy's own header; empty when it cannot be read.
    QString TituloDe(const CopiaDejada& copia) const;
    std::optional<CopiaDejada> DejadaPor(const QString& identidad) const;
    void Ordena();
    void Avisa() const;
    void Borra();
    void Escribe();
    void Concluye();

    Fuente m_fuente;
    QString m_identidad;
    std::optional<platform::FileLock> m_bloqueo;
    std::vector<CopiaDejada> m_dejadas;
    std::optional<CopiaDejada> m_restaurada;
    // The path of the novel in the editor, as the record tells it.
    QString m_rutaNovela;
    std::optional<double> m_debida;
    std::future<platform::Expected<void>> m_escritura;
    // The copy was taken away while it was being written: it goes again once written.
    bool m_borradaEnCurso = false;
    bool m_empezada = false;
};
