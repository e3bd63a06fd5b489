// A scene's values, which live in the novel's model: the node reads and writes them there.
#include "editor/editornovela.h"
#include "editor/escena.h"
#include "platform/engine/soft_assert.h"

#include <QAccessible>

// Returns a reference, either to what the model holds for this identity or, when the editor is
// gone or the identity is unknown, to one shared empty record. Code that wants to change a value
// copies the record, edits the copy and passes it to CambiaValores, as Pone does.
const Documento::DatosEscena& Escena::Valores() const
{
    static const Documento::DatosEscena ninguna;
    const Documento::DatosEscena* datos = m_editor ? m_editor->Modelo().DatosDe(m_identidad) : nullptr;
    return datos ? *datos : ninguna;
}

void Escena::CambiaValores(const Documento::DatosEscena& nuevos)
{
    if (m_editor)
        m_editor->Modelo().PoneEscena(nuevos);
}

qint32 Escena::Indice() const
{
    // An identity the model does not know and a node without an editor both give 0, which is also
    // the index of the first scene, so 0 alone does not show that the scene is in the novel.
    return m_editor ? qint32(m_editor->Modelo().Indice(m_identidad).value_or(0)) : 0;
}

Quelt::Tabla Escena::TomaDatos(const QString& ruta, Quelt::DiccionarioOrdenado<QString>* rutas,
                               Documento::RutasNovela::Relativas* relativas) const
{
    KOLMA_ASSERT(m_editor, return {});
    // When the model returns no table for this identity, the caller gets an empty one, the same as
    // when the editor is gone.
    return m_editor->Modelo().TomaDatosEscena(m_identidad, ruta, rutas, relativas).value_or(Quelt::Tabla());
}

bool Escena::PoneDatos(const Quelt::Tabla* tabla, const QString& ruta, qint32 version, qint32 paso)
{
    KOLMA_ASSERT(m_editor, return false);
    return m_editor->Modelo().PoneDatosEscena(m_identidad, tabla, ruta, version, paso);
}

// Each write sends a complete record: the current one is copied, one member is replaced, and the
// copy goes back through CambiaValores. Taking a pointer to member lets setters for different
// types share this path.
template <typename Valor> void Escena::Pone(Valor Documento::DatosEscena::*miembro, const Valor& valor)
{
    Documento::DatosEscena nuevos = Valores();
    nuevos.*miembro = valor;
    CambiaValores(nuevos);
}

void Escena::PoneActividad(TipoActividad actividad)
{
    Pone(&Documento::DatosEscena::actividad, actividad);
}

void Escena::PoneTitulo(const QString& titulo)
{
    Pone(&Documento::DatosEscena::titulo, titulo);
}

void Escena::PoneNombre(const QString& nombre)
{
    Pone(&Documento::DatosEscena::nombre, nombre);
}

void Escena::PoneDialogo(const QString& dialogo)
{
    Pone(&Documento::DatosEscena::dialogo, dialogo);
}

void Escena::PoneEtiqueta(size_t salida, const QString& etiqueta)
{
    KOLMA_ASSERT(salida < size_t(salidas_por_escena), return);
    Documento::DatosEscena nuevos = Valores();
    // A null QString removes the label, while an empty one that is not null is stored as a label
    // without text.
    nuevos.etiquetas[salida] = etiqueta.isNull() ? std::nullopt : std::optional<QString>(etiqueta);
    CambiaValores(nuevos);
}

void Escena::PoneImagen(const std::optional<QString>& ruta)
{
    Pone(&Documento::DatosEscena::rutaImagen, ruta);
}

void Escena::PoneSonido(const std::optional<QString>& ruta)
{
    Pone(&Documento::DatosEscena::rutaSonido, ruta);
}

Escena* Escena::Siguiente(size_t salida) const
{
    KOLMA_ASSERT(salida < size_t(salidas_por_escena), return nullptr);
    // The record keeps the target's identity rather than a pointer, so the node is looked up again
    // on each call.
    const std::optional<qint32> destino = Valores().siguientes[salida];
    return destino && m_editor ? m_editor->EscenaDeIdentidad(*destino) : nullptr;
}

void Escena::Conecta(size_t salida, Escena* destino)
{
    KOLMA_ASSERT(salida < size_t(salidas_por_escena), return);
    if (!m_editor)
        return;
    Documento::ModeloNovela& modelo = m_editor->Modelo();
    // A scene taken out of the novel is no target: the exit leads nowhere.
    const bool vigente = destino && !destino->EstaQuitada() && modelo.DatosDe(destino->Identidad());
    // Passing nullopt clears the exit, so calling this with a null or removed target also drops
    // any connection the exit had before.
    modelo.ConectaSalida(m_identidad, int(salida),
                         vigente ? std::optional<qint32>(destino->Identidad()) : std::nullopt);
}

void Escena::MuestraValores()
{
    const Documento::DatosEscena& datos = Valores();
    if (m_partes)
        MuestraEnPartes(datos);
    // The item paints the scene's values: any change of the scene repaints it, and may rename it.
    Repinta();
    // The rename event is built only while an accessibility client is active, which spares that
    // work on other refreshes.
    if (m_nodo && QAccessible::isActive()) {
        QAccessibleEvent renombrado(m_nodo.data(), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renombrado);
    }
    // A node already standing at the recorded place is not moved again, and none is moved before
    // the editor has its canvas.
    if (m_nodo && m_editor && m_editor->Lienzo() && Posicion() != datos.posicion)
        PonePosicion(datos.posicion);
}

// Dereferences m_partes, so it may run only while the scene has its editing widgets;
// MuestraValores checks this first.
void Escena::MuestraEnPartes(const Documento::DatosEscena& datos)
{
    const PartesEdicion& partes = *m_partes;
    const std::pair<platform::TextField*, const QString*> campos[] = {
        {partes.titulo, &datos.titulo}, {partes.nombre, &datos.nombre}, {partes.dialogo, &datos.dialogo}};
    for (const auto& [campo, texto] : campos)
        if (campo && campo->text() != *texto)
            campo->setText(*texto);
    // The edited node shows the thumbnail the other nodes of its picture share, once it is there.
    if (platform::ImageElement* fondo = partes.fondo) {
        // There are three cases: a loaded thumbnail is shown; a scene without a picture path has
        // its image cleared; and a scene whose path is set but whose thumbnail is not loaded keeps
        // the image it had until a later refresh.
        const platform::ImageElement* miniatura = Miniatura();
        if (miniatura && miniatura->display_image())
            fondo->set_display_image(miniatura->display_image());
        else if (!datos.rutaImagen)
            fondo->set_display_image(nullptr);
    }
}
