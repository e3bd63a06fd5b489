/*
 * Records the author's edits as changes in m_historial and carries them out backwards or forwards
 * on undo and redo. The recording methods end in Anota, which also marks the novel unsaved and
 * emits cambiado; Deshace and Rehace take a change from the history and pass it to Aplica. Changes
 * name scenes by identity and not by pointer, because a scene brought back is a new object. While
 * Aplica works, m_aplicando keeps its own effects out of the history, and m_gesto numbers the
 * gestures so that moves and typing of one gesture can be told from the next.
 */
#include "editor/editornovela.h"

#include "platform/soft_assert.h"
#include "quelt/aplicacion.h"

#include <QGraphicsProxyWidget>

namespace {

platform::TextField* CampoDe(Escena& escena, CambioEdicion::Campo campo)
{
    switch (campo) {
    case CambioEdicion::Campo::titulo:
        return escena.titulo;
    case CambioEdicion::Campo::nombre:
        return escena.nombre;
    case CambioEdicion::Campo::dialogo:
        return escena.dialogo;
    }
    return nullptr;
}

// No scene is recorded as ninguna, which EscenaDeIdentidad turns back into null, so an exit that
// leads nowhere survives undo and redo.
qint32 IdentidadDe(const Escena* escena)
{
    return escena ? escena->identidad : CambioEdicion::ninguna;
}

} // namespace

Escena* EditorNovela::EscenaDeIdentidad(qint32 buscada) const
{
    if (buscada == CambioEdicion::ninguna)
        return nullptr;
    for (int indice = 1; indice <= CuentaEscenas(); ++indice)
        if (Escena* escena = EscenaEn(indice); escena && escena->identidad == buscada)
            return escena;
    return nullptr;
}

// A change that is not a move or a text closes the current gesture: typing under gesture 7, then a
// new connection, leaves later typing with 8.
void EditorNovela::Anota(CambioEdicion::Cambio cambio)
{
    if (m_aplicando)
        return;
    const bool deUnGesto = std::holds_alternative<CambioEdicion::Movimiento>(cambio) ||
                           std::holds_alternative<CambioEdicion::Texto>(cambio);
    m_historial.Anota(std::move(cambio));
    if (!deUnGesto)
        ++m_gesto;
    m_sinGuardar = true;
    emit cambiado();
}

// Takes the current scene's texts as the base that AnotaTexto compares with. It must run again
// whenever they change without being recorded, or the next edit would carry a wrong earlier text.
void EditorNovela::RecuerdaTextos()
{
    Escena* actual = escenaActual.get();
    if (!actual)
        return;
    for (auto campo :
         {CambioEdicion::Campo::titulo, CambioEdicion::Campo::nombre, CambioEdicion::Campo::dialogo})
        if (const platform::TextField* texto = CampoDe(*actual, campo))
            m_textosEditados[size_t(campo)] = texto->text();
    ++m_gesto;
}

void EditorNovela::AnotaTexto(const Escena& escrita, CambioEdicion::Campo campo, const QString& texto)
{
    // Only the author types, and only into the scene being edited; loading fills other scenes.
    if (m_aplicando || escenaActual.get() != &escrita)
        return;
    QString& ultimo = m_textosEditados[size_t(campo)];
    if (ultimo == texto)
        return;
    // The base moves on with each edit: typing "a", "ab", "abc" records a to ab and then ab to
    // abc, both with the same gesture number.
    CambioEdicion::Texto cambio{escrita.identidad, campo, ultimo, texto, m_gesto};
    ultimo = texto;
    Anota(std::move(cambio));
}

// The caller takes antes before it changes the scene; if nothing differs afterwards, nothing is
// recorded.
void EditorNovela::AnotaValores(const Escena& escena, const FotoEscena& antes)
{
    FotoEscena despues = FotoEscena::De(escena);
    if (despues == antes)
        return;
    Anota(CambioEdicion::Valores{antes, std::move(despues)});
}

// Called once as a drag begins, while AnotaMovimiento runs at each step. All the steps thus share
// one origin and one gesture: from 0 to 5, then from 0 to 9, not from 5 to 9.
void EditorNovela::EmpiezaMovimiento(const Escena& movida)
{
    if (movida.Nodo())
        m_movimientoAntes = movida.Nodo()->pos();
    ++m_gesto;
}

void EditorNovela::AnotaMovimiento(const Escena& movida)
{
    if (movida.Nodo())
        Anota(CambioEdicion::Movimiento{movida.identidad, m_movimientoAntes, movida.Nodo()->pos(), m_gesto});
}

void EditorNovela::AnotaQuita(Escena& quitada)
{
    // The photo, the incoming exits and the start mark are all taken before QuitaEscena, while the
    // scene can still be found.
    CambioEdicion::Quita cambio{FotoEscena::De(quitada), {}, escenaInicio.get() == &quitada};
    for (int indice = 1; indice <= CuentaEscenas(); ++indice)
        if (const Escena* otra = EscenaEn(indice))
            for (size_t k = 0; k < otra->siguientes.size(); ++k)
                if (otra->siguientes[k].get() == &quitada && otra != &quitada)
                    cambio.entradas.emplace_back(otra->identidad, int(k));
    QuitaEscena(&quitada);
    Anota(std::move(cambio));
}

void EditorNovela::AnotaConexion(Escena& fuente, size_t salida, Escena* destino)
{
    // The former destination is read before it is overwritten. A null destino empties the exit,
    // and salida must be a valid place in siguientes.
    const qint32 antes = IdentidadDe(fuente.siguientes[salida].get());
    fuente.siguientes[salida] = destino;
    if (antes != IdentidadDe(destino))
        Anota(CambioEdicion::Conexion{fuente.identidad, int(salida), antes, IdentidadDe(destino)});
}

void EditorNovela::MuestraMiniatura(Escena& escena)
{
    if (!escena.fondo)
        return;
    if (!escena.rutaImagen->texto) {
        escena.fondo->set_display_image(nullptr);
        return;
    }
    recursos.CargaImagen(
        *escena.rutaImagen->texto, escena.fondo,
        [](const std::shared_ptr<platform::Picture>&) {
            if (Quelt::Aplicacion::_)
                Quelt::Aplicacion::_->liberandoMemoria = true;
        },
        false);
}

// Builds a new scene from its photo under the old identity, so that other changes in the history
// still find it. Exits of other scenes that led to it are left to Aplica.
Escena* EditorNovela::RecreaEscena(const FotoEscena& foto)
{
    Escena* nueva = CreaEscena();
    if (!nueva)
        return nullptr;
    // The scene is the one taken off: its identity was counted then.
    nueva->identidad = foto.identidad;
    // Cancels the count that CreaEscena added for a scene that is not new.
    --cuentaEscenas;
    foto.PoneValores(*nueva);
    foto.PonePosicion(*nueva);
    if (foto.rutaImagen)
        MuestraMiniatura(*nueva);
    // Runs after the identity is set, so an exit to the scene itself finds it. A destination that
    // no longer exists gives null.
    for (size_t k = 0; k < foto.siguientes.size(); ++k)
        nueva->siguientes[k] = EscenaDeIdentidad(foto.siguientes[k]);
    return nueva;
}

// With nothing to undo, the novel is not marked unsaved and no signal goes out. Otherwise both are
// done here, because Anota returns early while a change is applied.
void EditorNovela::Deshace()
{
    if (std::optional<CambioEdicion::Cambio> cambio = m_historial.Deshace()) {
        Aplica(*cambio, Sentido::deshaciendo);
        m_sinGuardar = true;
        emit cambiado();
    }
}

void EditorNovela::Rehace()
{
    if (std::optional<CambioEdicion::Cambio> cambio = m_historial.Rehace()) {
        Aplica(*cambio, Sentido::rehaciendo);
        m_sinGuardar = true;
        emit cambiado();
    }
}

void EditorNovela::Aplica(const CambioEdicion::Cambio& cambio, Sentido sentido)
{
    KOLMA_ASSERT(escenas, return);
    using namespace CambioEdicion;
    const bool deshaciendo = sentido == Sentido::deshaciendo;
    // Setting texts or positions below may lead back into the recording methods; without this flag
    // an undo would be recorded as a new edit.
    m_aplicando = true;
    ++m_gesto;
    std::visit(
        [&](const auto& paso) {
            using Paso = std::decay_t<decltype(paso)>;
            if constexpr (std::is_same_v<Paso, Creacion>) {
                if (deshaciendo)
                    QuitaEscena(EscenaDeIdentidad(paso.escena.identidad));
                else if (Escena* hecha = RecreaEscena(paso.escena); hecha && paso.esInicio)
                    PoneEscenaInicio(hecha);
            } else if constexpr (std::is_same_v<Paso, Quita>) {
                if (!deshaciendo) {
                    QuitaEscena(EscenaDeIdentidad(paso.escena.identidad));
                } else if (Escena* vuelta = RecreaEscena(paso.escena)) {
                    // Ties the exits of other scenes to the new object: an entry (4, 1) sets exit
                    // 1 of the scene with identity 4.
                    for (const auto& [fuente, salida] : paso.entradas)
                        if (Escena* origen = EscenaDeIdentidad(fuente))
                            origen->siguientes[size_t(salida)] = vuelta;
                    if (paso.esInicio)
                        PoneEscenaInicio(vuelta);
                }
            } else if constexpr (std::is_same_v<Paso, Conexion>) {
                if (Escena* fuente = EscenaDeIdentidad(paso.fuente))
                    fuente->siguientes[size_t(paso.salida)] =
                        EscenaDeIdentidad(deshaciendo ? paso.antes : paso.despues);
            } else if constexpr (std::is_same_v<Paso, Movimiento>) {
                const QPointF destino = deshaciendo ? paso.antes : paso.despues;
                // Here ninguna stands for the container of all the scenes, not for a missing
                // scene.
                if (paso.escena == ninguna)
                    escenas->setPos(destino);
                else if (Escena* movida = EscenaDeIdentidad(paso.escena); movida && movida->Nodo())
                    movida->Nodo()->setPos(destino);
            } else if constexpr (std::is_same_v<Paso, Inicio>) {
                PoneEscenaInicio(EscenaDeIdentidad(deshaciendo ? paso.antes : paso.despues));
            } else if constexpr (std::is_same_v<Paso, CambioEdicion::Texto>) {
                if (Escena* escrita = EscenaDeIdentidad(paso.escena))
                    if (platform::TextField* campo = CampoDe(*escrita, paso.campo))
                        campo->setText(deshaciendo ? paso.antes : paso.despues);
            } else if constexpr (std::is_same_v<Paso, Valores>) {
                // Both photos are of the same scene, so the identity in antes serves for either
                // direction.
                if (Escena* cambiada = EscenaDeIdentidad(paso.antes.identidad)) {
                    (deshaciendo ? paso.antes : paso.despues).PoneValores(*cambiada);
                    // The picture is loaded again only if its path differs between the two photos.
                    if (paso.antes.rutaImagen != paso.despues.rutaImagen)
                        MuestraMiniatura(*cambiada);
                }
            }
        },
        cambio);
    m_aplicando = false;
    // AnotaTexto ignored the texts set above, so its base is taken anew; otherwise the next letter
    // typed would record the text from before the undo.
    RecuerdaTextos();
    RefrescaConectores();
}
