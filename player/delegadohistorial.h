#pragma once

#include <QStyledItemDelegate>

// Draws a row of the log of what was read as plain text: the narrator in bold, the dialogue
// wrapped over a few lines and cut short with "…" beyond them, and what the reader took. A row
// is as tall as the lines it shows.
class DelegadoHistorial : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Lines of dialogue a row shows.
    static constexpr int lineasDialogo = 3;

    void paint(QPainter* pintor, const QStyleOptionViewItem& opcion,
               const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
};
