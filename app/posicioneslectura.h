#pragma once

#include "app/preferencias.h"
#include "document/valor.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Novela;
class Reproduccion;
namespace Documento {
class ModeloNovela;
} // namespace Documento

namespace platform {
class Binder;
} // namespace platform

// The reading positions a reader keeps in the play menu's slots, in the settings file under
// the identity of the novel being read, each guarded by the user name and the key typed into
// its field. It offers the handlers of the menu's slot controls and of its continue control.
class PosicionesLectura : public QObject {
public:
    // What the positions read of the application, and what they tell it.
    struct Entorno {
        // The player, whose play menu holds the slots; none while the screen lacks it.
        std::function<Novela*()> jugador;
        // The identity of the novel being read; none while there is no novel to read.
        std::function<std::optional<QString>()> identidad;
        // The reader goes on from the play menu: what the menu paused resumes.
        std::function<void()> continua;
        // The novel read, whose scenes give the slots their titles and pictures.
        std::function<const Documento::ModeloNovela*()> modelo;
    };

    PosicionesLectura(Preferencias& preferencias, Entorno entorno);

    // Binds the user name from the configuration and offers the play menu's handlers.
    void Une(platform::Binder& binder);
    // Once the screen has started: each showing of the play menu marks what its slots hold.
    void Prepara();

    // Each handler reads the key typed into the slot's field and guards the slot with it
    // under the configured user name.
    void GuardaEstado(qint32 estado);
    void CargaEstado(qint32 estado);
    // Delete asks first; the slot goes only when the reader confirms.
    void BorraEstado(qint32 estado);
    void ConfirmaBorrado();
    void CancelaBorrado();
    void ContinuaNovela();
    // The same on the settings file, with the user name and slot key given: false, and
    // nothing changes, when the slot was saved under another name or key or the file could
    // not be written.
    bool GuardaEstado(qint32 estado, const std::optional<QString>& usuario, const QString& llave);
    bool CargaEstado(qint32 estado, const std::optional<QString>& usuario, const QString& llave);
    bool BorraEstado(qint32 estado, const std::optional<QString>& usuario, const QString& llave);
    // The settings table the positions are kept in, as last read with this instance's changes.
    const Quelt::Tabla& Contenido() const { return m_preferencias.Contenido(); }
    // The user name the slots are saved under.
    const QString& Usuario() const { return m_usuario; }

private:
    // What a save or delete of a slot came to.
    enum class ResultadoRanura { hecho, rechazado, fallido };
    // Why a slot did not do what the reader asked; each is said on the play menu in one line.
    enum class Negativa { ninguna, vacia, otroUsuario, otraLlave, escenaAusente, ilegible, noEscrita };

    Novela* Jugador() const;
    // The play menu, while the player has one.
    Reproduccion* Menu() const;
    std::optional<QString> Identidad() const;

    // The saved positions of the novel being read, when the settings table holds a slot
    // table for it.
    const Quelt::Tabla* RanurasNovela() const;
    // The play-state record in a slot of the novel being read, when there is one.
    const Quelt::Tabla* RegistroEstado(qint32 estado) const;
    ResultadoRanura GuardaRanura(qint32 estado, const std::optional<QString>& usuario, const QString& llave);
    ResultadoRanura BorraRanura(qint32 estado, const std::optional<QString>& usuario, const QString& llave);
    ResultadoRanura CambiaRanuras(const Preferencias::Cambio& cambio);
    // The play menu says why the last operation on a slot did nothing, and what each slot holds;
    // the reason is logged.
    void MuestraNegativa(const char* operacion, qint32 estado, Negativa negativa);
    Negativa NegativaDe(ResultadoRanura resultado, qint32 estado, const QString& llave) const;
    // Why the slot, as it is now, refuses a change under the user name and key given.
    Negativa NegativaRanura(qint32 estado, const std::optional<QString>& usuario, const QString& llave) const;
    Negativa Restaura(qint32 estado, const std::optional<QString>& usuario, const QString& llave);
    // The text typed into a slot's key field; none for a slot the menu does not offer.
    std::optional<QString> LlaveRanura(qint32 estado) const;
    // Marks every slot of the play menu as holding a position or not, with what it holds.
    void MarcaRanuras();
    void MuestraRanura(Reproduccion& menu, int ranura);
    // Deletes the slot with the key now in its field.
    void Borra(qint32 estado);

    Preferencias& m_preferencias;
    Entorno m_entorno;
    // The user name the slots are saved under, from the configuration; the system never sets it.
    QString m_usuario;
    // Counts the showings of the slots, so that a thumbnail decoded for an earlier one is dropped.
    quint64 m_muestra = 0;
};
