#pragma once

#include "platform/engine/component.h"

#include <QLabel>
#include <QPointer>
#include <QString>

class CopiaDejada;

// One copy left by an ended run, as it is offered: its novel's title, when it was written,
// with a button to restore it and one to throw it away.
class FilaCopiaDejada : public platform::Component {
    Q_OBJECT
public:
    explicit FilaCopiaDejada(QWidget& fila);
    void bind(platform::Binder& binder) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    void Muestra(const CopiaDejada& copia);
    // The copy could not be read: one line says so, and that it is kept.
    void MuestraIlegible();

    QPointer<QLabel> texto;
    QPointer<QLabel> hora;
    QPointer<QLabel> aviso;

    // The identity of the copy the row offers, and its novel's title whole (the row shows as
    // much of it as its width holds).
    const QString& Identidad() const { return m_identidad; }
    const QString& Titulo() const { return m_titulo; }

signals:
    void restauracionPedida(const QString& identidad);
    void descartePedido(const QString& identidad);

private:
    void AjustaTitulo();

    QString m_identidad;
    QString m_titulo;
};
