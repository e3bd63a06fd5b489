#include "app/cierres.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// The widgets from the window down to `widget`.
std::vector<const QWidget*> Linaje(const QWidget& widget)
{
    std::vector<const QWidget*> linaje;
    for (const QWidget* actual = &widget; actual; actual = actual->parentWidget())
        linaje.insert(linaje.begin(), actual);
    return linaje;
}

// Whether `uno` is drawn above `otro`: a child above its parent, and of two siblings the
// later one in the parent's stacking order.
bool EstaEncima(const QWidget& uno, const QWidget& otro)
{
    const auto lineaUno = Linaje(uno);
    const auto lineaOtro = Linaje(otro);
    size_t comun = 0;
    while (comun < lineaUno.size() && comun < lineaOtro.size() && lineaUno[comun] == lineaOtro[comun])
        ++comun;
    if (comun == lineaOtro.size())
        return comun < lineaUno.size();
    if (comun == lineaUno.size() || comun == 0)
        return false;
    const QObjectList& hermanos = lineaUno[comun - 1]->children();
    return hermanos.indexOf(lineaUno[comun]) > hermanos.indexOf(lineaOtro[comun]);
}

QRect AreaEnPantalla(const QWidget& widget)
{
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

} // namespace

Cierres::Cierres()
{
    if (auto* aplicacion = QCoreApplication::instance())
        aplicacion->installEventFilter(this);
}

void Cierres::Une(QWidget& panel, std::function<void()> cierra)
{
    m_paneles.push_back({&panel, std::move(cierra)});
}

const Cierres::Cerrable* Cierres::Superior() const
{
    const Cerrable* superior = nullptr;
    for (const Cerrable& cerrable : m_paneles)
        if (cerrable.panel && cerrable.panel->isVisible() &&
            (!superior || EstaEncima(*cerrable.panel, *superior->panel)))
            superior = &cerrable;
    return superior;
}

bool Cierres::CierraSuperior()
{
    const Cerrable* superior = Superior();
    if (!superior)
        return false;
    // The operation may change the list; it runs from a copy.
    const std::function<void()> cierra = superior->cierra;
    cierra();
    return true;
}

const Cierres::Cerrable* Cierres::Contenedor(const QWidget& widget) const
{
    for (const QWidget* actual = &widget; actual; actual = actual->parentWidget())
        for (const Cerrable& cerrable : m_paneles)
            if (cerrable.panel == actual && actual->isVisible())
                return &cerrable;
    return nullptr;
}

bool Cierres::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(evento)->key() != Qt::Key_Escape)
        return false;
    const auto* receptor = qobject_cast<QWidget*>(objeto);
    if (!receptor)
        return false;
    // The panel being worked in closes first, unless a panel lies over it: panels side
    // by side are not above one another, whatever their stacking order.
    if (const Cerrable* contenedor = Contenedor(*receptor)) {
        const Cerrable* elegido = contenedor;
        for (const Cerrable& cerrable : m_paneles)
            if (cerrable.panel && cerrable.panel->isVisible() && &cerrable != contenedor &&
                AreaEnPantalla(*cerrable.panel).intersects(AreaEnPantalla(*contenedor->panel)) &&
                EstaEncima(*cerrable.panel, *elegido->panel))
                elegido = &cerrable;
        const std::function<void()> cierra = elegido->cierra;
        cierra();
        return true;
    }
    const Cerrable* superior = Superior();
    if (!superior || receptor->window() != superior->panel->window())
        return false;
    return CierraSuperior();
}
