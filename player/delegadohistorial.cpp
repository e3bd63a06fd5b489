/*
 * Measures and paints log rows, each a stack of an optional name line, the wrapped dialogue and an
 * optional line for what was taken. sizeHint counts the lines and paint draws them, without
 * passing anything between them. The two therefore have to agree on margin, wrap mode, line limit
 * and line spacing, or rows would be cut off or leave gaps. Text comes from the model by role, and
 * an empty name or taken text uses no line.
 */
#include "player/delegadohistorial.h"

#include "player/modelohistorial.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr int margen = 10;
const QColor colorNombre(0xff, 0xd4, 0x79);
const QColor colorTomado(0x9f, 0xc3, 0xff);
const QColor colorSeparador(0x3c, 0x45, 0x60);

QFont Negrita(QFont fuente)
{
    fuente.setBold(true);
    return fuente;
}

// How many lines `texto` takes wrapped to `ancho`, `lineas` at most.
int CuentaRenglones(const QString& texto, const QFont& fuente, int ancho, int lineas)
{
    QTextLayout disposicion(texto, fuente);
    QTextOption envoltura;
    envoltura.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    disposicion.setTextOption(envoltura);
    disposicion.beginLayout();
    int cuenta = 0;
    // Stopping at the limit spares laying out the rest of a long text.
    for (; cuenta < lineas; ++cuenta) {
        QTextLine renglon = disposicion.createLine();
        if (!renglon.isValid())
            break;
        // The width settles where this line ends, and so where the next createLine starts; it has
        // to be set before the loop goes on.
        renglon.setLineWidth(ancho);
    }
    disposicion.endLayout();
    return cuenta;
}

// Draws `texto` wrapped in `caja` from its top, over `lineas` lines at most, the last cut short
// with "…" when the text goes on; gives the height drawn.
int DibujaEnvuelto(QPainter& pintor, const QString& texto, const QFont& fuente, const QRect& caja, int lineas)
{
    const QFontMetrics medidas(fuente);
    QTextLayout disposicion(texto, fuente);
    QTextOption envoltura;
    envoltura.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    disposicion.setTextOption(envoltura);
    disposicion.beginLayout();
    int alto = 0;
    for (int linea = 0; linea < lineas; ++linea) {
        QTextLine renglon = disposicion.createLine();
        if (!renglon.isValid())
            break;
        renglon.setLineWidth(caja.width());
        const int y = caja.top() + alto;
        // True when the last line allowed doesn't reach the end of the text. With a limit of 3, a
        // third line that starts at 80 and holds 38 of 200 characters ends at 118, so everything
        // from 80 on is handed over to be cut to the width with "…".
        if (linea == lineas - 1 && renglon.textStart() + renglon.textLength() < texto.size()) {
            const QString resto = texto.mid(renglon.textStart()).simplified();
            // drawText places the baseline, while QTextLine::draw below takes the top of the line,
            // hence the ascent here.
            pintor.drawText(QPoint(caja.left(), y + medidas.ascent()),
                            medidas.elidedText(resto, Qt::ElideRight, caja.width()));
        } else {
            renglon.draw(&pintor, QPointF(caja.left(), y));
        }
        // The same step that sizeHint multiplies by, which keeps the drawn height within the row.
        alto += medidas.lineSpacing();
    }
    disposicion.endLayout();
    return alto;
}

} // namespace

QSize DelegadoHistorial::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const
{
    // As tall as the lines the row shows, wrapped to the width of the log's view.
    const auto* vista = qobject_cast<const QAbstractItemView*>(opcion.widget);
    const int ancho = vista ? vista->viewport()->width() : opcion.rect.width();
    const int renglon = QFontMetrics(opcion.font).lineSpacing();
    // The width inside the margins is kept at 1 or more, for a view narrower than both margins
    // together.
    int renglones = CuentaRenglones(indice.data(ModeloHistorial::dialogo).toString(), opcion.font,
                                    std::max(1, ancho - 2 * margen), lineasDialogo);
    // One line each, as paint shortens these texts instead of wrapping them.
    for (const int rol : {ModeloHistorial::nombre, ModeloHistorial::tomado})
        if (!indice.data(rol).toString().isEmpty())
            ++renglones;
    // With a line spacing of 16, a name and two lines of dialogue give 20 + 3 * 16 = 68.
    return {ancho, 2 * margen + renglon * renglones};
}

void DelegadoHistorial::paint(QPainter* pintor, const QStyleOptionViewItem& opcion,
                              const QModelIndex& indice) const
{
    // The view's painter is shared with other rows, so the pen and font set here are undone at the
    // end.
    pintor->save();
    // A rule between scenes, so that short lines do not run into the next scene's.
    if (indice.row() > 0) {
        pintor->setPen(colorSeparador);
        pintor->drawLine(opcion.rect.topLeft() + QPoint(margen, 0),
                         opcion.rect.topRight() - QPoint(margen, 0));
    }
    const QRect caja = opcion.rect.adjusted(margen, margen, -margen, -margen);
    const int renglon = QFontMetrics(opcion.font).lineSpacing();
    int y = caja.top();
    const QString nombre = indice.data(ModeloHistorial::nombre).toString();
    if (!nombre.isEmpty()) {
        pintor->setPen(colorNombre);
        // Set before the name is shortened, because the bold letters are wider and the cut is
        // measured with the painter's font.
        pintor->setFont(Negrita(opcion.font));
        pintor->drawText(QRect(caja.left(), y, caja.width(), renglon), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(pintor->font()).elidedText(nombre, Qt::ElideRight, caja.width()));
        y += renglon;
    }
    pintor->setPen(opcion.palette.color(QPalette::Text));
    pintor->setFont(opcion.font);
    // Moves down by the height really drawn, so the last line follows a short dialogue directly.
    // Only the left, top and width of the box are used; the line limit bounds the height.
    y += DibujaEnvuelto(*pintor, indice.data(ModeloHistorial::dialogo).toString(), opcion.font,
                        QRect(caja.left(), y, caja.width(), caja.bottom() - y), lineasDialogo);
    const QString tomado = indice.data(ModeloHistorial::tomado).toString();
    if (!tomado.isEmpty()) {
        pintor->setPen(colorTomado);
        pintor->drawText(QRect(caja.left(), y, caja.width(), renglon), Qt::AlignLeft | Qt::AlignVCenter,
                         opcion.fontMetrics.elidedText(tomado, Qt::ElideRight, caja.width()));
    }
    pintor->restore();
}
