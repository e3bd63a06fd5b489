// A scene's values, which live in the novel's model: the node reads and writes them there.
#include "editor/editornovela.h"
#include "editor/escena.h"
#include "platform/engine/soft_assert.h"

#include <QAccessible>

namespace {

QString TextoONulo(const std::optional<QString>& texto)
{
    return texto ? *texto : QString();
}

std::optional<QString> NuloONinguno(const QString& texto)
{
    return texto.isNull() ? std::nullopt : std::optional<QString>(texto);
}

} // namespace

const DatosEscena& Escena::Valores() const
{
    static const DatosEscena ninguna;
    const DatosEscena* datos = editor ? editor->Modelo().DatosDe(identidad) : nullptr;
    return datos ? *datos : ninguna;
}

void Escena::CambiaValores(const DatosEscena& nuevos)
{
    if (editor)
        editor->Modelo().PoneEscena(nuevos);
}

Quelt::Tabla Escena::TomaDatos(const QString& ruta, Quelt::DiccionarioOrdenado<QString>* rutas,
                               Quelt::RutasNovela::Relativas* relativas) const
{
    KOLMA_ASSERT(editor, return {});
    return editor->Modelo().TomaDatosEscena(identidad, ruta, rutas, relativas).value_or(Quelt::Tabla());
}

bool Escena::PoneDatos(const Quelt::Tabla* tabla, const QString& ruta, qint32 version, qint32 paso)
{
    KOLMA_ASSERT(editor, return false);
    return editor->Modelo().PoneDatosEscena(identidad, tabla, ruta, version, paso);
}

QString Escena::LeeVariable(const Escena& escena, size_t)
{
    return TextoONulo(escena.Valores().variablePregunta);
}

void Escena::PoneVariable(Escena& escena, size_t, const QString& texto)
{
    DatosEscena nuevos = escena.Valores();
    nuevos.variablePregunta = NuloONinguno(texto);
    escena.CambiaValores(nuevos);
}

QString Escena::LeeEtiqueta(const Escena& escena, size_t k)
{
    return TextoONulo(escena.Valores().etiquetas[k]);
}

void Escena::PoneEtiqueta(Escena& escena, size_t k, const QString& texto)
{
    DatosEscena nuevos = escena.Valores();
    nuevos.etiquetas[k] = NuloONinguno(texto);
    escena.CambiaValores(nuevos);
}

Escena* Escena::LeeSiguiente(const Escena& escena, size_t k)
{
    const std::optional<qint32> destino = escena.Valores().siguientes[k];
    return destino && escena.editor ? escena.editor->EscenaDeIdentidad(*destino) : nullptr;
}

void Escena::PoneSiguiente(Escena& escena, size_t k, Escena* const& destino)
{
    if (!escena.editor)
        return;
    ModeloNovela& modelo = escena.editor->Modelo();
    // A scene taken out of the novel is no target: the exit leads nowhere.
    const bool vigente = destino && !destino->EstaQuitada() && modelo.DatosDe(destino->identidad);
    modelo.ConectaSalida(escena.identidad, int(k),
                         vigente ? std::optional<qint32>(destino->identidad) : std::nullopt);
}

std::optional<QString> Escena::LeeImagen(const Escena& escena, size_t)
{
    return escena.Valores().rutaImagen;
}

void Escena::PoneImagen(Escena& escena, size_t, const std::optional<QString>& ruta)
{
    DatosEscena nuevos = escena.Valores();
    nuevos.rutaImagen = ruta;
    escena.CambiaValores(nuevos);
}

std::optional<QString> Escena::LeeSonido(const Escena& escena, size_t)
{
    return escena.Valores().rutaSonido;
}

void Escena::PoneSonido(Escena& escena, size_t, const std::optional<QString>& ruta)
{
    DatosEscena nuevos = escena.Valores();
    nuevos.rutaSonido = ruta;
    escena.CambiaValores(nuevos);
}

void Escena::MuestraValores()
{
    const DatosEscena& datos = Valores();
    if (m_partes)
        MuestraEnPartes(datos);
    // The item paints the scene's values: any change of the scene repaints it, and may rename it.
    Repinta();
    if (m_nodo && QAccessible::isActive()) {
        QAccessibleEvent renombrado(m_nodo.data(), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renombrado);
    }
    if (m_nodo && editor && editor->lienzo && Posicion() != datos.posicion)
        PonePosicion(datos.posicion);
}

void Escena::MuestraEnPartes(const DatosEscena& datos)
{
    const PartesEdicion& partes = *m_partes;
    const std::pair<platform::TextField*, const QString*> campos[] = {
        {partes.titulo, &datos.titulo}, {partes.nombre, &datos.nombre}, {partes.dialogo, &datos.dialogo}};
    for (const auto& [campo, texto] : campos)
        if (campo && campo->text() != *texto)
            campo->setText(*texto);
    // The edited node shows the thumbnail the other nodes of its picture share, once it is there.
    if (platform::ImageElement* fondo = partes.fondo) {
        const platform::ImageElement* miniatura = Miniatura();
        if (miniatura && miniatura->display_image())
            fondo->set_display_image(miniatura->display_image());
        else if (!datos.rutaImagen)
            fondo->set_display_image(nullptr);
    }
}
