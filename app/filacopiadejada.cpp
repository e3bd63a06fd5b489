#include "app/filacopiadejada.h"

#include "app/copiadejada.h"
#include "platform/binder.h"
#include "platform/localization.h"

#include <QLocale>

FilaCopiaDejada::FilaCopiaDejada(QWidget& fila) : platform::Component(fila) {}

void FilaCopiaDejada::bind(platform::Binder& binder)
{
    binder.field("textoCopiaDejada", texto);
    binder.field("avisoCopiaDejada", aviso);
    binder.handler(QStringLiteral("FilaCopiaDejada.Restaura"), [this] { emit restauracionPedida(identidad); });
    binder.handler(QStringLiteral("FilaCopiaDejada.Descarta"), [this] { emit descartePedido(identidad); });
}

void FilaCopiaDejada::Muestra(const CopiaDejada& copia)
{
    identidad = copia.identidad;
    auto& localizacion = platform::Localization::instance();
    const QString titulo = copia.registro.titulo.trimmed().isEmpty() ? localizacion.text(QStringLiteral("UntitledNovel"))
                                                                     : copia.registro.titulo;
    if (texto)
        texto->setText(titulo + QStringLiteral(" \u00b7 ") +
                       QLocale().toString(copia.registro.hora.toLocalTime(), QLocale::ShortFormat));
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
