#pragma once

#include "platform/engine/component.h"
#include "player/modelohistorial.h"

#include <QListView>
#include <QPointer>

class PasosLectura;

// The panel over the reading with the log of what was read, the latest at the bottom. A long
// log opens on its latest stretch and brings the earlier ones as the reader scrolls up to them.
class Historial : public platform::Component {
    Q_OBJECT
public:
    explicit Historial(QWidget& panel);
    void bind(platform::Binder& binder) override;

    // Shows the steps read, scrolled to the latest; they stay the player's.
    void Muestra(const PasosLectura& pasos);
    void Oculta();
    // Gives the keyboard to the log, where the arrows scroll it.
    void Enfoca();
    QListView* Lista() const { return lineasHistorial; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void MuestraUltima();
    void MuestraAnteriores();

    QPointer<QListView> lineasHistorial;
    ModeloHistorial m_modelo;
    bool m_abriendo = false;
};
