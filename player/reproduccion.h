#pragma once

#include "platform/engine/component.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <optional>
#include <vector>

// The play menu shown over the last scene when a reading ends: the novel's password, the
// save slots with one key field each, and the other actions. The player only shows and
// hides it whole; the screen arranges its groups.
class Reproduccion : public platform::Component {
    Q_OBJECT
public:
    // Whether a slot holds a reading position of the novel being read.
    enum class Ranura { vacia, ocupada };
    // What the menu says under the slots about the last save or delete.
    enum class Aviso { ninguno, noEscrito };
    // Where the reading stands: paused on a scene that goes on, or at an end.
    enum class Momento { pausa, fin };

    explicit Reproduccion(QWidget& panel);
    void bind(platform::Binder& binder) override;

    // Says on slot `ranura` (from 1) whether it holds a position; a slot without a mark
    // on the screen shows nothing.
    void MarcaRanura(int ranura, Ranura ocupacion);
    // What a slot shows of the position it holds: its scene's title and when it was saved, each
    // where the record names it.
    struct Contenido {
        std::optional<QString> titulo;
        std::optional<QDateTime> fecha;
    };
    void MuestraContenido(int ranura, const Contenido& contenido);
    // The small picture of the slot's scene; a null picture shows none.
    void PoneMiniatura(int ranura, const QImage& imagen);
    // Asks before slot `ranura` is deleted; the keyboard goes to Cancel.
    void PideConfirmacionBorrado(int ranura);
    // The slot the question is about, while it is asked.
    std::optional<int> RanuraPorBorrar() const;
    void CierraConfirmacionBorrado();
    // Shows or hides the line that says the last save or delete could not be written; each
    // showing of the menu starts without it.
    void MuestraAviso(Aviso aviso);
    // The key typed in the field of slot `ranura` (from 1); none for a slot the menu lacks.
    std::optional<QString> LlaveRanura(int ranura) const;
    QLabel* LineaAviso() const { return avisoGuardado; }
    // How many save slots the menu offers.
    int CuentaRanuras() const { return int(clavesGuardado.size()); }
    // Titles the menu by where the reading stands; at an end it offers to read again.
    void PoneMomento(Momento momento);
    // Gives the keyboard to the button the reader most likely wants: read again at an end,
    // else continue reading.
    void Enfoca();
    // Enter in a slot's key field saves that slot; false when no key field has the keyboard.
    bool GuardaConEntrada();

signals:
    // The menu came on screen: its owner tells it what the slots hold.
    void mostrada();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QPointer<QWidget> opcionClaveNovela;
    QPointer<QWidget> opcionGuardado;
    // Save slot n reads the key of field n - 1.
    std::vector<QLineEdit*> clavesGuardado;
    // Save slot n shows on mark n - 1 whether it holds a position.
    std::vector<QLabel*> marcasGuardado;
    QPointer<QLabel> avisoGuardado;
    QPointer<QWidget> opcionOtras;
    QPointer<QLabel> reproduccionTitulo;
    QPointer<QAbstractButton> continuarNovela;
    QPointer<QAbstractButton> leerDeNuevo;
    // Save slot n is saved by button n - 1.
    std::vector<QAbstractButton*> botonesGuardado;
    // What save slot n holds shows in title n - 1, date n - 1 and thumbnail n - 1.
    std::vector<QLabel*> titulosGuardado;
    std::vector<QLabel*> fechasGuardado;
    std::vector<QLabel*> miniaturasGuardado;
    QPointer<QWidget> confirmacionBorrado;
    QPointer<QAbstractButton> cancelarBorrado;
    std::optional<int> m_ranuraPorBorrar;
};
