/*
 * Puts copied scenes on the system clipboard in two forms and reads back only the scenes' own.
 * Both directions use the same type and UTF-8, which must change together.
 */
#include "editor/portapapelesescenas.h"

#include "document/copiaescenas.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

void PortapapelesEscenas::Pone(const QString& copia, const QString& textoPlano)
{
    QClipboard* portapapeles = QGuiApplication::clipboard();
    if (!portapapeles)
        return;
    auto datos = std::make_unique<QMimeData>();
    datos->setData(Documento::CopiaEscenas::tipo, copia.toUtf8());
    datos->setText(textoPlano);
    // The clipboard owns what it is given.
    portapapeles->setMimeData(datos.release());
}

std::optional<QString> PortapapelesEscenas::Lee()
{
    const QClipboard* portapapeles = QGuiApplication::clipboard();
    const QMimeData* datos = portapapeles ? portapapeles->mimeData() : nullptr;
    // Plain text alone does not count as copied scenes, so text from another program yields none.
    if (!datos || !datos->hasFormat(Documento::CopiaEscenas::tipo))
        return std::nullopt;
    return QString::fromUtf8(datos->data(Documento::CopiaEscenas::tipo));
}
