#pragma once

#include "platform/expected.h"

#include <QString>

#include <functional>
#include <optional>

// The recovery copy of the novel being edited: a novel file in the data folder, written a
// moment after the author changes something, so that a run that ends without warning loses
// nothing. A mark in the same folder says a run is going; a run that ends cleanly takes the
// mark and the copy away, so a copy found beside the mark at start-up was left by a run that
// did not end cleanly.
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

    // Writes the novel at a path, as a save does.
    std::function<platform::Expected<void>(const QString& ruta)> escribe;
    // Whether the editor holds nothing worth keeping.
    std::function<bool()> vacia;

    static QString Ruta();
    static QString RutaMarca();

    // At start-up: whether a copy left by a run that did not end cleanly waits; then marks
    // this run as going.
    bool Empieza();
    // The author changed the novel at application time `ahora`.
    void Anota(double ahora);
    // Once a frame: writes the copy when it is due.
    void Actualiza(double ahora);
    // The novel is saved or the editor emptied: no copy is needed any more.
    void Borra();
    // The copy's novel text, once it is offered and until it is restored or thrown away.
    std::optional<QString> Lee() const;
    // The run ends cleanly.
    void Termina();

    bool Pendiente() const { return m_debida.has_value(); }

private:
    void Escribe();

    std::optional<double> m_debida;
    bool m_empezada = false;
};
