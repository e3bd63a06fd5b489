#pragma once

#include "editor/escritonovela.h"
#include "platform/expected.h"

#include <QString>

#include <functional>
#include <future>
#include <optional>

// The recovery copy of the novel being edited: a novel file in the data folder, written a
// moment after the author changes something, so that a run that ends without warning loses
// nothing. The scenes are read on the interface thread; the text is made and written on
// another, so no frame waits for it. A mark in the same folder says a run is going; a run that
// ends cleanly takes the mark and the copy away, so a copy found beside the mark at start-up
// was left by a run that did not end cleanly.
class Recuperacion {
public:
    static inline const QString archivo = QStringLiteral("recovery.kolma");
    static inline const QString marcaEnCurso = QStringLiteral("recovery.running");
    // Seconds of application time from the first change not yet in the copy to its writing.
    static constexpr double retraso = 1.0;

    Recuperacion() = default;
    ~Recuperacion();
    Recuperacion(const Recuperacion&) = delete;
    Recuperacion& operator=(const Recuperacion&) = delete;

    // What the copy at a path is written from; none when the editor holds nothing worth keeping.
    std::function<std::optional<EscritoNovela>(const QString& ruta)> toma;
    // The cipher key text the copy is written under.
    QString llave;

    static QString Ruta();
    static QString RutaMarca();

    // At start-up: whether a copy left by a run that did not end cleanly waits; then marks
    // this run as going.
    bool Empieza();
    // The author changed the novel at application time `ahora`.
    void Anota(double ahora);
    // Once a frame: starts writing the copy when it is due, and finishes a copy written.
    void Actualiza(double ahora);
    // Waits for a copy being written, and finishes it.
    void Espera();
    // The novel is saved or the editor emptied: no copy is needed any more.
    void Borra();
    // The copy's novel text, if there is one.
    std::optional<QString> Lee() const;
    // The application is quitting: changes not yet in the copy are written at once.
    void EscribeDebida();
    // The run ends: a copy of unsaved work stays for the next start.
    void Termina();

private:
    void Escribe();
    void Concluye();

    std::optional<double> m_debida;
    std::future<platform::Expected<void>> m_escritura;
    // The copy was taken away while it was being written: it goes again once written.
    bool m_borradaEnCurso = false;
    bool m_empezada = false;
};
