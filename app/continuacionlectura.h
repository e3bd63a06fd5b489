#pragma once

#include "app/apertura.h"
#include "app/lecturasdejadas.h"
#include "app/preferencias.h"
#include "document/estado.h"

#include <QAbstractButton>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class Novela;
namespace Documento {
class ModeloNovela;
} // namespace Documento
namespace platform {
class Binder;
} // namespace platform

// Where the reader left off: leaving a reading keeps its position for the reader's user name,
// with no key, and the start screen offers to go on from the most recent one. F5 and F9 keep and
// take back a quick position of the same kind. Each is said on screen in one line.
class ContinuacionLectura : public QObject {
public:
    // What the continuation reads of the application, and what it asks of it.
    struct Entorno {
        std::function<Estado()> estado;
        std::function<Novela*()> jugador;
        std::function<const Documento::ModeloNovela*()> modelo;
        // The identity of the novel being read; none while there is no novel to read.
        std::function<std::optional<QString>()> identidad;
        // The path of the file being read, as it was given: a package's own path for a package.
        std::function<QString()> ruta;
        std::function<QString()> usuario;
        // Reads the file at the path from its start, as the start screen's play button does.
        std::function<void(const QString&)> lee;
    };

    ContinuacionLectura(Preferencias& preferencias, Entorno entorno);

    // Takes the start screen's Continue button and lines, and the player's line; offers the
    // Continue handler.
    void Une(platform::Binder& binder);
    // Once the screen has started: the player's keys and the application's quitting.
    void Prepara();

    // The reader leaves the reading: where it stands is kept, and a failure to keep it is said
    // on the start screen.
    void Deja();
    // Shows Continue with the title of the novel last left, while its file is still there.
    void MuestraOferta();
    // Opens the novel last left and, once it is read, goes back to where it was left.
    void ContinuaLectura();
    // A file opened for reading: it may be the one Continue asked for.
    void AperturaTerminada(Apertura apertura);
    void GuardaRapida();
    void CargaRapida();

private:
    enum class Aviso { ninguno, noGuardada };
    platform::Expected<bool> Guarda(LecturasDejadas::Tipo tipo, const QString& ruta);
    // Puts the record back into the player: the key of the line that says why not, or none.
    std::optional<QString> Restaura(const Quelt::Tabla& registro);
    void MuestraLinea(const QString& clave);
    void PoneTextoOferta();
    void MuestraAvisoInicio(Aviso aviso);

    Preferencias& m_preferencias;
    Entorno m_entorno;
    // The path of the reading now open, once its novel was read; empty while none is.
    QString m_rutaAbierta;
    // What Continue opened and is to go back to, until the file is read.
    std::optional<LecturasDejadas::Dejada> m_pendiente;
    QPointer<QAbstractButton> m_continuar;
    QPointer<QLabel> m_avisoInicio;
    QPointer<QLabel> m_linea;
    // The scene the player's line is about; the line goes when the reader moves on from it.
    std::optional<qint32> m_escenaLinea;
};
