#pragma once

#include "app/filacopiadejada.h"
#include "platform/engine/component.h"

#include <QPointer>
#include <QString>

#include <vector>

class CopiaDejada;

namespace platform {
class ScreenLoader;
}

// The copies left by ended runs, one row each, made from the row template that the list holds;
// the list shows only while it offers a copy, and is hidden in its description until then.
class ListaCopiasDejadas : public platform::Component {
    Q_OBJECT
public:
    explicit ListaCopiasDejadas(QWidget& lista);
    void bind(platform::Binder& binder) override;

    void Muestra(const std::vector<CopiaDejada>& copias);
    void MuestraIlegible(const QString& identidad);

    QPointer<FilaCopiaDejada> filaCopiaDejada;

signals:
    void restauracionPedida(const QString& identidad);
    void descartePedido(const QString& identidad);

private:
    FilaCopiaDejada* FilaNueva();

    platform::ScreenLoader* m_cargador = nullptr;
    std::vector<QPointer<FilaCopiaDejada>> m_filas;
};
