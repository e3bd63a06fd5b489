#pragma once

#include "document/valor.h"
#include "platform/engine/expected.h"

#include <QString>

#include <functional>

// The settings file in the data folder: the settings table that the saved reading positions
// live in, its backup, and the lock that instances of the application take in turn to change
// it. A change reads the file again under the lock and writes back only what it changes, so
// two instances that save different slots keep both. A file that cannot be read whole is
// kept apart as damaged and never becomes the backup.
class Preferencias {
public:
    static inline const QString archivo = QStringLiteral("settings");
    static inline const QString archivoRespaldo = QStringLiteral("settings.old");
    static inline const QString archivoDanado = QStringLiteral("settings.damaged");
    static inline const QString archivoBloqueo = QStringLiteral("settings.lock");
    static constexpr qint32 version = 1;
    // The key of the mark that the information panel has opened once on this installation.
    static inline const QString claveInformacionVista = QStringLiteral("i");
    // A larger file holds no settings this application wrote; it is read as damaged.
    static constexpr qint64 tamanoMaximo = qint64(16) << 20;

    // What the start found in the settings file.
    enum class Hallazgo {
        leido,
        // There was none: a new table is in use.
        nuevo,
        // It was damaged: the backup's table, or a new one where the backup is unusable too,
        // is in use, and the last change may be missing from it.
        recuperado,
    };

    // What a change does to the table it is given: false leaves the file as it was.
    using Cambio = std::function<bool(Quelt::Tabla& tabla)>;

    static QString Ruta();
    static QString RutaRespaldo();
    static QString RutaDanada();
    static QString RutaBloqueo();
    // A table with the version and no saved positions.
    static Quelt::Tabla TablaNueva();

    // Reads the file at start-up. A missing file gives a new table, written at once; a damaged
    // one is kept as the damaged file and the table of the backup takes its place.
    Hallazgo Carga();
    // The table as last read whole, with this instance's changes since.
    const Quelt::Tabla& Contenido() const { return m_tabla; }
    // Applies one change to the file as it is now, or to the table last read whole where the
    // file is damaged, and writes the result: true when written, false when the change refused.
    // A failed write leaves the file and its backup as they were.
    [[nodiscard]] platform::Expected<bool> Cambia(const Cambio& cambio);
    // Whether the information panel is still to open once on this installation: the mark is not
    // in the settings, and they were not just recovered from damage, which only an installation
    // in use can have.
    bool InformacionPorVer() const;
    // Marks that it has, as every change is made: under the lock, into the file as it is now.
    [[nodiscard]] platform::Expected<bool> AnotaInformacionVista();

private:
    Hallazgo LeeTabla();

    Quelt::Tabla m_tabla = TablaNueva();
    Hallazgo m_hallazgo = Hallazgo::nuevo;
};
