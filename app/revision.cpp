#include "app/revision.h"

#include "platform/engine/soft_assert.h"
#include "platform/screens/binder.h"
#include "platform/screens/deferred_contents.h"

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
    // The panel's widgets are read when it is first shown.
    platform::DeferredContents::prepare(widget());
    KOLMA_ASSERT(hallazgos && hallazgos->layout() && sinHallazgos, return);
    for (const QPointer<QAbstractButton>& boton : m_botones)
        delete boton.data();
    m_botones.clear();
    for (const Renglon& renglon : renglones) {
        // The text wraps inside the button, so a long title stays whole on a narrow screen.
        auto* boton = new QPushButton(hallazgos);
        boton->setObjectName(QStringLiteral("hallazgo"));
        QSizePolicy forma = boton->sizePolicy();
        forma.setHeightForWidth(true);
        forma.setVerticalPolicy(QSizePolicy::Preferred);
        boton->setSizePolicy(forma);
        auto* caja = new QVBoxLayout(boton);
        auto* texto = new QLabel(renglon.texto, boton);
        texto->setObjectName(QStringLiteral("textoHallazgo"));
        texto->setWordWrap(true);
        texto->setAlignment(Qt::AlignCenter);
        texto->setAttribute(Qt::WA_TransparentForMouseEvents);
        caja->addWidget(texto);
        const int escena = renglon.escena;
        connect(boton, &QPushButton::clicked, this, [this, escena] { emit elegida(escena); });
        // Before the closing spacer, so the list stays at the top.
        if (auto* lista = qobject_cast<QBoxLayout*>(hallazgos->layout()))
            lista->insertWidget(lista->count() - 1, boton);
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
