#pragma once

#include "document/revisionnovela.h"
#include "platform/engine/component.h"

#include <QPointer>
#include <QString>

#include <vector>

class QAbstractButton;
class QLabel;

// The check panel: the findings of the story check, one button each; pressing one tells the
// owner which scene it names. An empty list says so in words.
class Revision : public platform::Component {
    Q_OBJECT
public:
    struct Renglon {
        // The scene's position in the novel, from 1.
        int escena = 0;
        QString texto;
    };

    // A finding of the novel in `modelo` as the panel lists it: the scene as "#ID (P)", its title,
    // the kind in the author's words, and the detail: an exit as the editor counts its options,
    // a picture or sound by the path as the editor shows it.
    static Renglon RenglonDe(const Documento::Hallazgo& hallazgo, const Documento::ModeloNovela& modelo);

    explicit Revision(QWidget& panel);
    void bind(platform::Binder& binder) override;

    // Shows the panel with these findings in place of the ones it held.
    void Muestra(const std::vector<Renglon>& renglones);
    void Cierra();
    // The finding buttons on the panel, in order.
    std::vector<QAbstractButton*> Botones() const;

    QPointer<QWidget> hallazgos;
    QPointer<QLabel> sinHallazgos;

signals:
    // The author pressed the finding of the scene at this position.
    void elegida(int escena);

private:
    std::vector<QPointer<QAbstractButton>> m_botones;
};
