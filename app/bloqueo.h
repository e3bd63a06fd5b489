#pragma once

#include "platform/expected.h"

#include <QString>

#include <optional>

// A kernel lock on a lock file, held while the object lives. The kernel lets it go however the
// process ends, a kill included, so a lock file whose lock nobody holds tells of a run that
// has ended.
class Bloqueo {
public:
    // Makes the lock file at ruta and holds its lock.
    [[nodiscard]] static platform::Expected<Bloqueo> Crea(const QString& ruta);
    // Holds the lock of the lock file at ruta when nobody holds it; none when a run holds it
    // or the file is gone.
    [[nodiscard]] static std::optional<Bloqueo> TomaLibre(const QString& ruta);

    Bloqueo(Bloqueo&& otro) noexcept;
    Bloqueo& operator=(Bloqueo&& otro) noexcept;
    Bloqueo(const Bloqueo&) = delete;
    Bloqueo& operator=(const Bloqueo&) = delete;
    ~Bloqueo();

    const QString& Ruta() const { return m_ruta; }
    // Removes the lock file while still holding its lock, then lets the lock go: whoever
    // opened the file meanwhile sees that it no longer names the file it locked.
    void Borra();

private:
    Bloqueo(int descriptor, QString ruta);
    void Suelta();

    int m_descriptor = -1;
    QString m_ruta;
};
