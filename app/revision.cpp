#include "app/revision.h"

#include "platform/binder.h"
#include "platform/soft_assert.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

Revision::Revision(QWidget& panel) : platform::Component(panel) {}

void Revision::bind(platform::Binder& binder)
{
    binder.field("hallazgos", hallazgos);
    binder.field("sinHallazgos", sinHallazgos);
}

void Revision::Muestra(const std::vector<Renglon>& renglones)
{
    KOLMA_ASSERT(hallazgos && hallazgos->layout() && sinHallazgos, return);
    for (const QPointer<QAbstractButton>& boton : m_botones)
        delete boton.data();
    m_botones.clear();
    for (const Renglon& renglon : renglones) {
        auto* boton = new QPushButton(renglon.texto, hallazgos);
        boton->setObjectName(QStringLiteral("hallazgo"));
        const int escena = renglon.escena;
        connect(boton, &QPushButton::clicked, this, [this, escena] {
            if (elige)
                elige(escena);
        });
        // Before the closing spacer, so the list stays at the top.
        if (auto* caja = qobject_cast<QBoxLayout*>(hallazgos->layout()))
            caja->insertWidget(caja->count() - 1, boton);
        m_botones.emplace_back(boton);
    }
    sinHallazgos->setVisible(renglones.empty());
    widget().show();
    widget().raise();
}

void Revision::Cierra()
{
    widget().hide();
}

std::vector<QAbstractButton*> Revision::Botones() const
{
    std::vector<QAbstractButton*> botones;
    for (const QPointer<QAbstractButton>& boton : m_botones)
        if (boton)
            botones.push_back(boton.data());
    return botones;
}
