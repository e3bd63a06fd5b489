/*
 * Fills a component registry with pairs of a class and a text name, so that a component can be
 * asked for by name. The classes come from the application, the editor, the player, Quelt and the
 * platform, and one function adds them in a single pass with no conditions. It keeps nothing
 * itself: the result lives in the registry the caller passes in. A new component needs its header
 * included above and a line of its own in the function.
 */
#include "app/registro.h"

#include "app/archivo.h"
#include "app/filacopiadejada.h"
#include "app/idioma.h"
#include "app/informacion.h"
#include "app/inicio.h"
#include "app/listacopiasdejadas.h"
#include "app/novelasvisuales.h"
#include "app/publicacion.h"
#include "app/publicidad.h"
#include "app/revision.h"
#include "app/traductor.h"
#include "editor/editornovela.h"
#include "editor/opciones.h"
#include "platform/engine/component_registry.h"
#include "platform/widgets/post_processing_vignette.h"
#include "player/actividad.h"
#include "player/actividadpresentacion.h"
#include "player/ayuda.h"
#include "player/historial.h"
#include "player/novela.h"
#include "player/opcionpresentacion.h"
#include "player/panelpreferencias.h"
#include "player/presentacion.h"
#include "player/reproduccion.h"
#include "quelt/aplicacion.h"
#include "quelt/optimizacioncamara.h"
#include "quelt/optimizacionenergia.h"

// The compiler checks the class in each pair but not the text, so a misspelt name still builds.
// Renaming a class leaves its text name as it was until that is changed too.
void RegistraComponentes(platform::ComponentRegistry& registro)
{
    // Names leave out the namespace: Quelt::Aplicacion is entered as plain "Aplicacion". Two
    // classes of the same name in different namespaces would therefore need different texts here.
    registro.add<Quelt::Aplicacion>(QStringLiteral("Aplicacion"));
    registro.add<Quelt::OptimizacionCamara>(QStringLiteral("OptimizacionCamara"));
    registro.add<Quelt::OptimizacionEnergia>(QStringLiteral("OptimizacionEnergia"));
    registro.add<platform::PostProcessingVignette>(QStringLiteral("PostProcessingVignette"));
    registro.add<NovelasVisuales>(QStringLiteral("NovelasVisuales"));
    registro.add<Inicio>(QStringLiteral("Inicio"));
    registro.add<ListaCopiasDejadas>(QStringLiteral("ListaCopiasDejadas"));
    registro.add<FilaCopiaDejada>(QStringLiteral("FilaCopiaDejada"));
    registro.add<Informacion>(QStringLiteral("Informacion"));
    registro.add<Publicacion>(QStringLiteral("Publicacion"));
    registro.add<Archivo>(QStringLiteral("Archivo"));
    registro.add<Traductor>(QStringLiteral("Traductor"));
    registro.add<Revision>(QStringLiteral("Revision"));
    registro.add<Idioma>(QStringLiteral("Idioma"));
    registro.add<Ayuda>(QStringLiteral("Ayuda"));
    registro.add<Publicidad>(QStringLiteral("Publicidad"));
    registro.add<Novela>(QStringLiteral("Novela"));
    registro.add<Presentacion>(QStringLiteral("Presentacion"));
    registro.add<ActividadPresentacion>(QStringLiteral("ActividadPresentacion"));
    registro.add<OpcionPresentacion>(QStringLiteral("OpcionPresentacion"));
    registro.add<Reproduccion>(QStringLiteral("Reproduccion"));
    registro.add<PanelPreferencias>(QStringLiteral("PanelPreferencias"));
    registro.add<Historial>(QStringLiteral("Historial"));
    registro.add<Actividad>(QStringLiteral("Actividad"));
    registro.add<EditorNovela>(QStringLiteral("EditorNovela"));
    registro.add<Opciones>(QStringLiteral("Opciones"));
}
