/*
 * Moves the author between the editor and the player. PreparaReproduccion gives the player what it
 * reads from, ReproduceDesde hides the editor and starts a reading, and VuelveAEscenaLeida takes
 * the editor to the scene where it stopped. The scene passes between the two as an identity, not
 * as a pointer.
 */
#include "app/novelasvisuales.h"
#include "editor/editornovela.h"
#include "platform/device/sound_player.h"
#include "platform/engine/soft_assert.h"
#include "platform/screens/binder.h"
#include "platform/widgets/image_element.h"
#include "player/ayuda.h"
#include "player/novela.h"
#include "player/reproduccion.h"

void NovelasVisuales::OfreceManejadoresReproduccion(platform::Binder& binder)
{
    binder.handler(QStringLiteral("ReproduceEscena"), [this] { ReproduceEscena(); });
    binder.handler(QStringLiteral("ContinuaEscena"), [this](int indice) { ContinuaEscena(indice); });
}

void NovelasVisuales::PreparaReproduccion()
{
    if (!novela)
        return;
    novela->PoneModelo(modelo);
    novela->PoneFondos({fondos.begin(), fondos.end()});
    // The player gets the address of rutaSonido, so the reset in ReproduceDesde reaches it without
    // another call.
    novela->PoneReproductorSonido(reproductorSonido, &rutaSonido);
    // The reading may end after this object is gone; the QPointer is then null and nothing is
    // called.
    novela->PoneFinLectura([control = QPointer<NovelasVisuales>(this)] {
        if (control)
            control->SaleNovela();
    });
}

void NovelasVisuales::ReproduceEscena()
{
    const Escena* editada = editor ? editor->escenaActual.get() : nullptr;
    ReproduceDesde(editada ? std::optional<qint32>(editada->identidad) : std::nullopt);
}

void NovelasVisuales::ReproduceDesde(std::optional<qint32> identidad)
{
    rutaSonido.reset();
    if (editor)
        editor->Oculta();
    if (!novela)
        return;
    novela->Inicia();
    novela->OcultaMenu();
    novela->widget().show();
    // The scene is set after Inicia and before ReproduceEscena, which takes no scene of its own.
    novela->PoneActual(identidad);
    novela->ReproduceEscena();
    novela->MuestraAyudaSalida();
}

void NovelasVisuales::ContinuaEscena(qint32 indice)
{
    if (novela)
        novela->ReproduceEscenaSiguiente(indice);
}

void NovelasVisuales::VuelveAEscenaLeida()
{
    KOLMA_ASSERT(editor && novela, return);
    // The author comes back to the scene the reading stopped at.
    const std::optional<qint32> leida = novela->Actual();
    Escena* nodo = leida ? editor->EscenaDeIdentidad(*leida) : nullptr;
    // A scene already open in the editor is not opened again, and an identity the editor does not
    // find leaves it where it was.
    if (nodo && nodo != editor->escenaActual.get())
        editor->EditaEscena(nodo);
}
