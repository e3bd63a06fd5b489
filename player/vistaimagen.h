#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// The picture alone: the reading's text box and buttons hidden so that the reader sees the
// scene's picture whole. The next key or click anywhere in the window shows them again and
// does nothing else: neither it nor its release reaches what lies under it.
class VistaImagen : public QObject {
    Q_OBJECT
public:
    enum class Estado { texto, imagen };

    // Hides `caja` until the next key or click.
    void Oculta(QWidget& caja);
    // Shows what was hidden, if anything was.
    void Muestra();
    Estado EstadoActual() const { return m_caja ? Estado::imagen : Estado::texto; }

signals:
    // The text box is back on screen.
    void mostrada();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // What remains to be swallowed of the press that showed the text again.
    enum class Resto { nada, liberacion };

    bool EnLaVentana(const QObject* objeto) const;

    QPointer<QWidget> m_caja;
    QPointer<QWidget> m_ventana;
    Resto m_resto = Resto::nada;
};
