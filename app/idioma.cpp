/*
 * Backs one row of a language choice: it holds the row's language, makes it the application's
 * language when picked, and only then emits elegido, so listeners already find the new language
 * set.
 */
#include "app/idioma.h"

#include "platform/screens/binder.h"
#include "platform/screens/localization.h"

#include <QAbstractButton>

Idioma::Idioma(QWidget& fila) : platform::Component(fila) {}

void Idioma::bind(platform::Binder& binder)
{
    binder.field("texto", texto);
    binder.value("idioma", m_idioma);
    binder.handler(QStringLiteral("Idioma.Elige"), [this] { Elige(); });
}

void Idioma::PoneLengua(QString idioma)
{
    m_idioma = std::move(idioma);
}

void Idioma::Elige()
{
    platform::Localization::instance().set_language(m_idioma);
    emit elegido();
}

void Idioma::MarcaActual()
{
    // A row whose widget is not a button is left alone.
    if (auto* boton = qobject_cast<QAbstractButton*>(&widget()))
        boton->setChecked(m_idioma == platform::Localization::instance().language());
}
