#pragma once

#include "document/tipoactividad.h"
#include "platform/canvas/overview_painter.h"

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <vector>

class EditorNovela;
class QPainter;

// The far zoom of the editing canvas: where a node's title would be too small to read, every
// node is a card, a rectangle in the node's fill outlined in its activity's colour with its
// title in large letters, and all the cards in view are painted in one pass over a list kept
// of them, not by each node's own item, so that thousands of them cost little more than their
// pixels. The list is made again when a scene changes, not every frame.
class TarjetasEscenas : public platform::OverviewPainter {
public:
    // A title on screen smaller than this many pixels cannot be read: the node is a card.
    static constexpr double pixelesLegibles = 6;
    // The card's title, in canvas units, and the smallest on screen that is still drawn.
    static constexpr double tamannoTitulo = 30;
    static constexpr double pixelesTituloMinimos = 4;
    static constexpr double anchoBorde = 6;

    explicit TarjetasEscenas(EditorNovela& editor);

    // Below the scale at which the node's title field would be under `pixelesLegibles`.
    double Umbral() const;
    bool is_active(double escala) const override;
    void paint_overview(QPainter& pintor, const QRectF& expuesto) override;

    static QColor ColorActividad(TipoActividad actividad);
    // A node changed what its card shows, or where: the list is made again before the next paint.
    void Invalida() { m_vigentes = false; }

private:
    struct Tarjeta {
        QRectF marco;
        QColor fondo;
        TipoActividad actividad = TipoActividad::narracion;
        QString titulo;
    };
    void Rehace();

    QPointer<EditorNovela> m_editor;
    std::vector<Tarjeta> m_tarjetas;
    bool m_vigentes = false;
};
