#include "app/filacopiadejada.h"

#include "app/copiadejada.h"
#include "platform/screens/binder.h"
#include "platform/screens/localization.h"

#include <QEvent>
#include <QLocale>

FilaCopiaDejada::FilaCopiaDejada(QWidget& fila) : platform::Component(fila) {}

void FilaCopiaDejada::bind(platform::Binder& binder)
{
    binder.field("textoCopiaDejada", texto);
    binder.field("horaCopiaDejada", hora);
    binder.field("avisoCopiaDejada", aviso);
    // The start screen lays the row out in a centred column, which gives a wrapped text no more
    // height: the title takes one line, cut to the row's width, and the line about a copy that
    // cannot be read asks for the height its width needs.
    for (QLabel* etiqueta : {texto.data(), aviso.data()})
        if (etiqueta)
            etiqueta->installEventFilter(this);
    binder.handler(QStringLiteral("FilaCopiaDejada.Restaura"),
                   [this] { emit restauracionPedida(m_identidad); });
    binder.handler(QStringLiteral("FilaCopiaDejada.Descarta"), [this] { emit descartePedido(m_identidad); });
}

bool FilaCopiaDejada::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::Resize)
        return false;
    if (objeto == texto)
        AjustaTitulo();
    else if (objeto == aviso)
        aviso->setMinimumHeight(aviso->heightForWidth(aviso->width()));
    return false;
}

void FilaCopiaDejada::AjustaTitulo()
{
    if (!texto)
        return;
    texto->setText(texto->fontMetrics().elidedText(m_titulo, Qt::ElideRight, texto->contentsRect().width()));
    texto->setToolTip(m_titulo);
}

void FilaCopiaDejada::Muestra(const CopiaDejada& copia)
{
    m_identidad = copia.identidad;
    auto& localizacion = platform::Localization::instance();
    m_titulo = copia.registro.titulo.trimmed().isEmpty() ? localizacion.text(QStringLiteral("UntitledNovel"))
                                                         : copia.registro.titulo;
    AjustaTitulo();
    if (hora)
        hora->setText(QLocale().toString(copia.registro.hora.toLocalTime(), QLocale::ShortFormat));
    if (aviso)
        aviso->hide();
}

void FilaCopiaDejada::MuestraIlegible()
{
    if (!aviso)
        return;
    platform::Localization::set_key(*aviso, QStringLiteral("CopyUnreadable"));
    aviso->show();
}
