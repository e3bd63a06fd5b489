// The scene's picture and sound that the file panel chooses.
#include "app/novelasvisuales.h"

#include "editor/editornovela.h"
#include "platform/engine/log.h"
#include "platform/engine/soft_assert.h"
#include "player/actividad.h"
#include "quelt/aplicacion.h"

#include <utility>

void NovelasVisuales::CargaFondo()
{
    KOLMA_ASSERT(editor && archivo, return);
    Escena* actual = editor->escenaActual.get();
    if (!actual) {
        platform::Log::info(QStringLiteral("A picture is chosen for the scene being edited, and none is"));
        return;
    }
    imagenAntes = actual->Valores();
    imagenElegida->texto = actual->rutaImagen->texto;
    archivo->Inicia();
    archivo->imagen = actual->MiniaturaEditada();
    archivo->tamannoMaximoImagen = editor->Recursos().tamannoMaximoTexturas;
    archivo->Muestra(Archivo::cargandoImagen, imagenElegida);
}

void NovelasVisuales::CargaSonido()
{
    Actividad* actividad = PanelActividad();
    KOLMA_ASSERT(actividad, return);
    m_archivos.AbreArchivo(Archivo::cargandoSonido, actividad->RutaSonido());
}

void NovelasVisuales::AnotaImagenElegida()
{
    const std::optional<DatosEscena> antes = std::exchange(imagenAntes, std::nullopt);
    if (!editor || !antes)
        return;
    if (Escena* elegida = editor->EscenaDeIdentidad(antes->identidad)) {
        elegida->rutaImagen->texto = imagenElegida->texto;
        editor->AnotaValores(*elegida, *antes);
    }
}

void NovelasVisuales::CargaImagenEscena(const QString& rutaImagen)
{
    KOLMA_ASSERT(editor && archivo, return);
    editor->Recursos().CargaImagen(
        rutaImagen, archivo->imagen,
        [](const std::shared_ptr<platform::Picture>&) {
            if (Quelt::Aplicacion::_)
                Quelt::Aplicacion::_->PideLiberacionMemoria();
        },
        false);
}
