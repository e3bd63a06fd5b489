/*
 * Builds a graph of scenes linked by position from the table of a novel, and gives up at the first
 * thing that does not fit. Lee walks the scene list and hands each value to LeeEscena with its
 * position, which names the scene in errors, and the number of scenes, which bounds its exits.
 * That number is known before any scene is read, so an exit may point ahead to a later scene. The
 * start position is checked last, against the same number.
 */
#include "document/grafonovela.h"

#include "document/tablanovela.h"

namespace Quelt {

namespace {

// Positions count from 0, so a fault in the third scene reads "scene 2".
QString Falla(qsizetype posicion, const QString& clave, const QString& esperado)
{
    return QStringLiteral("scene %1: \"%2\" is not %3").arg(posicion).arg(clave, esperado);
}

// Keeps a path that was never set apart from an empty one; a value without text is no error here.
std::optional<QString> TextoONada(const Valor& valor)
{
    return valor.texto() ? std::optional<QString>(*valor.texto()) : std::nullopt;
}

platform::Expected<EscenaGrafo> LeeEscena(const Valor& valor, qsizetype posicion, qsizetype cuenta)
{
    const Tabla* tabla = valor.tabla();
    if (!tabla)
        return platform::unexpected(QStringLiteral("scene %1 is not a table").arg(posicion));
    EscenaGrafo escena;
    escena.titulo = (*tabla)[TablaEscena::titulo].textoO();
    escena.nombre = (*tabla)[TablaEscena::nombre].textoO();
    escena.dialogo = (*tabla)[TablaEscena::dialogo].textoO();
    // Checked before the cast below, so that a number outside the known activities never becomes a
    // TipoActividad.
    const std::optional<qint32> actividad = (*tabla)[TablaEscena::actividad].entero();
    if (!actividad || *actividad < qint32(TipoActividad::narracion) ||
        *actividad > qint32(TipoActividad::rompecabezas))
        return platform::unexpected(
            Falla(posicion, TablaEscena::actividad, QStringLiteral("an activity from 0 to 3")));
    escena.actividad = TipoActividad(*actividad);
    escena.aleatorizandoSeleccion = (*tabla)[TablaEscena::aleatorizandoSeleccion].booleano().value_or(false);
    escena.variablePregunta = (*tabla)[TablaEscena::variablePregunta].textoO();
    escena.rutaImagen = TextoONada((*tabla)[TablaEscena::rutaImagen]);
    escena.rutaSonido = TextoONada((*tabla)[TablaEscena::rutaSonido]);
    // Both lists must have exactly one item per exit, since the loop below indexes them without a
    // further check.
    const Lista* siguientes = (*tabla)[TablaEscena::siguientes].lista();
    const Lista* etiquetas = (*tabla)[TablaEscena::etiquetas].lista();
    if (!siguientes || qsizetype(siguientes->size()) != TablaEscena::salidas)
        return platform::unexpected(
            Falla(posicion, TablaEscena::siguientes, QStringLiteral("a list of five exit targets")));
    if (!etiquetas || qsizetype(etiquetas->size()) != TablaEscena::salidas)
        return platform::unexpected(
            Falla(posicion, TablaEscena::etiquetas, QStringLiteral("a list of five labels")));
    for (size_t salida = 0; salida < size_t(TablaEscena::salidas); ++salida) {
        // With 3 scenes, targets 0 to 2 pass and 3 fails; a scene may also lead to itself.
        const std::optional<qint32> destino = (*siguientes)[salida].entero();
        if (!destino || *destino >= cuenta || *destino < TablaEscena::sinSiguiente)
            return platform::unexpected(
                Falla(posicion, TablaEscena::siguientes, QStringLiteral("a list of scene positions")));
        // A negative target that passed the check leaves the exit empty.
        if (*destino >= 0)
            escena.siguientes[salida] = *destino;
        escena.etiquetas[salida] = (*etiquetas)[salida].textoO();
    }
    return escena;
}

} // namespace

platform::Expected<GrafoNovela> GrafoNovela::Lee(const Tabla& novela)
{
    GrafoNovela grafo;
    const Valor& escenas = novela[TablaNovela::escenas];
    // A null scene list gives an empty graph, while another value that is not a list is an error.
    if (escenas.esNulo())
        return grafo;
    if (!escenas.lista())
        return platform::unexpected(
            QStringLiteral("\"%1\" is not a list of scenes").arg(TablaNovela::escenas));
    const qsizetype cuenta = qsizetype(escenas.lista()->size());
    for (qsizetype posicion = 0; posicion < cuenta; ++posicion) {
        platform::Expected<EscenaGrafo> escena =
            LeeEscena((*escenas.lista())[size_t(posicion)], posicion, cuenta);
        if (!escena)
            return platform::unexpected(escena.error());
        grafo.escenas.push_back(std::move(*escena));
    }
    // Without scenes no start position could be valid, so the stored one is not looked at.
    if (cuenta == 0)
        return grafo;
    const std::optional<qint32> inicio = novela[TablaNovela::escenaInicio].entero();
    if (!inicio || *inicio < 0 || *inicio >= cuenta)
        return platform::unexpected(
            QStringLiteral("\"%1\" is not the position of a scene").arg(TablaNovela::escenaInicio));
    grafo.inicio = *inicio;
    return grafo;
}

} // namespace Quelt
