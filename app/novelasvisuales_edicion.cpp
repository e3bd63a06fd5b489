#include "app/novelasvisuales.h"

#include "platform/screens/binder.h"

// Editing reads the application state and the path the file panel gave from here, and the
// novel a restored copy stands for is saved where the file operations save it.
EdicionNovela::Entorno NovelasVisuales::EntornoEdicion()
{
    return {
        .estado = [this] { return m_estado; },
        .editando = [this] { PoneEstado(editando); },
        .ruta = [this] { return ruta->texto.value_or(QString()); },
        .ubicada =
            [this](const QString& rutaNovela) {
                ruta->texto = rutaNovela;
                if (archivo)
                    archivo->PoneRutaBase(ArchivosNovela::CarpetaDe(rutaNovela));
            },
        .guarda =
            [this](std::function<void(Guardado)> hecho) { m_archivos.GuardaEnSuArchivo(std::move(hecho)); },
    };
}

void NovelasVisuales::OfreceManejadoresEdicion(platform::Binder& binder)
{
    m_edicion.Une(binder);
    m_actividad.Une(binder);
}
