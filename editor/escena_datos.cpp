// A scene as its table inside the novel table, and back.
#include "document/rutasnovela.h"
#include "document/tablaescena.h"
#include "document/tablanovela.h"
#include "editor/editornovela.h"
#include "editor/escena.h"
#include "platform/soft_assert.h"
#include "quelt/aplicacion.h"

namespace {

using Quelt::Lista;
using Quelt::Tabla;
using Quelt::TablaEscena;
using Quelt::Valor;

Valor TextoONulo(const QString& texto)
{
    return texto.isNull() ? Valor() : Valor(texto);
}

Valor TextoONulo(const std::optional<QString>& texto)
{
    return texto ? Valor(*texto) : Valor();
}

// The text of a value, or the null text for any other kind.
QString TextoDe(const Valor& valor)
{
    const QString* texto = valor.texto();
    if (!texto)
        return QString();
    // An empty text stays a text, apart from a label never set.
    return texto->isNull() ? QStringLiteral("") : *texto;
}

std::optional<QString> TextoOpcional(const Valor& valor)
{
    const QString* texto = valor.texto();
    return texto ? std::optional<QString>(*texto) : std::nullopt;
}

// A list of exactly as many entries as a scene has exits.
const Lista* ListaDeSalidas(const Tabla& tabla, const QString& clave)
{
    const Lista* lista = tabla[clave].lista();
    return lista && qsizetype(lista->size()) == TablaEscena::salidas ? lista : nullptr;
}

} // namespace

Tabla Escena::TomaDatos(const QString& ruta, Quelt::DiccionarioOrdenado<QString>* rutas,
                        Quelt::RutasNovela::Relativas* relativas) const
{
    const QPointF posicion = Posicion();
    Lista siguientesGuardados;
    Lista etiquetasGuardadas;
    siguientesGuardados.reserve(salidas_por_escena);
    etiquetasGuardadas.reserve(salidas_por_escena);
    for (size_t k = 0; k < salidas_por_escena; ++k) {
        const Escena* siguiente = siguientes[k].get();
        siguientesGuardados.emplace_back(siguiente ? siguiente->indice : TablaEscena::sinSiguiente);
        etiquetasGuardadas.push_back(TextoONulo(etiquetas[k]));
    }
    Tabla tabla;
    tabla.reserve(14);
    tabla.Pon(TablaEscena::identidad, identidad);
    tabla.Pon(TablaEscena::posicion, Lista{Valor(float(posicion.x())), Valor(float(posicion.y()))});
    tabla.Pon(TablaEscena::actividad, qint32(actividad));
    tabla.Pon(TablaEscena::titulo, titulo ? titulo->text() : QStringLiteral(""));
    tabla.Pon(TablaEscena::nombre, nombre ? nombre->text() : QStringLiteral(""));
    tabla.Pon(TablaEscena::dialogo, dialogo ? dialogo->text() : QStringLiteral(""));
    tabla.Pon(TablaEscena::aleatorizandoSeleccion, aleatorizandoSeleccion);
    tabla.Pon(TablaEscena::variablePregunta, TextoONulo(variablePregunta));
    // Pictures before sounds, so that a package numbers its entries in that order.
    tabla.Pon(TablaEscena::rutaImagen,
              TextoONulo(Quelt::RutasNovela::Enruta(ruta, rutaImagen->texto, rutas, relativas)));
    tabla.Pon(TablaEscena::rutaSonido,
              TextoONulo(Quelt::RutasNovela::Enruta(ruta, rutaSonido->texto, rutas, relativas)));
    tabla.Pon(TablaEscena::retrasoSonido, retrasoSonido);
    tabla.Pon(TablaEscena::ciclandoSonido, ciclandoSonido);
    tabla.Pon(TablaEscena::siguientes, std::move(siguientesGuardados));
    tabla.Pon(TablaEscena::etiquetas, std::move(etiquetasGuardadas));
    return tabla;
}

bool Escena::PoneDatos(const Tabla* tabla, const QString& ruta, qint32 version, qint32 paso)
{
    if (!tabla || version < Quelt::TablaNovela::versionMinima)
        return true;
    switch (paso) {
    case 1:
        return PoneValores(*tabla, ruta, version);
    case 2:
        return PoneSalidas(*tabla);
    default:
        return true;
    }
}

bool Escena::PoneValores(const Tabla& tabla, const QString& ruta, qint32 version)
{
    KOLMA_ASSERT(editor, return false);
    // Every key is read before anything changes, so a table of the wrong shape leaves the scene as made.
    const Lista* punto = tabla[TablaEscena::posicion].lista();
    const std::optional<float> x = punto && punto->size() == 2 ? (*punto)[0].flotante() : std::nullopt;
    const std::optional<float> y = punto && punto->size() == 2 ? (*punto)[1].flotante() : std::nullopt;
    const std::optional<qint32> tipo = tabla[TablaEscena::actividad].entero();
    const std::optional<bool> aleatorio = tabla[TablaEscena::aleatorizandoSeleccion].booleano();
    const std::optional<float> retraso = tabla[TablaEscena::retrasoSonido].flotante();
    const std::optional<bool> ciclando = tabla[TablaEscena::ciclandoSonido].booleano();
    const Lista* guardadas = ListaDeSalidas(tabla, TablaEscena::etiquetas);
    const std::optional<qint32> guardada = version >= Quelt::TablaNovela::versionIdentidades
                                               ? tabla[TablaEscena::identidad].entero()
                                               : std::optional<qint32>(identidad);
    if (!x || !y || !tipo || *tipo < qint32(TipoActividad::narracion) ||
        *tipo > qint32(TipoActividad::rompecabezas) || !aleatorio || !retraso || !ciclando || !guardadas ||
        !guardada || !ListaDeSalidas(tabla, TablaEscena::siguientes))
        return false;

    PonePosicion(QPointF(*x, *y));
    actividad = TipoActividad(*tipo);
    if (titulo)
        titulo->setText(TextoDe(tabla[TablaEscena::titulo]));
    if (nombre)
        nombre->setText(TextoDe(tabla[TablaEscena::nombre]));
    if (dialogo)
        dialogo->setText(TextoDe(tabla[TablaEscena::dialogo]));
    aleatorizandoSeleccion = *aleatorio;
    variablePregunta = TextoDe(tabla[TablaEscena::variablePregunta]);
    rutaImagen->texto = Quelt::RutasNovela::Resuelve(ruta, TextoOpcional(tabla[TablaEscena::rutaImagen]));
    rutaSonido->texto = Quelt::RutasNovela::Resuelve(ruta, TextoOpcional(tabla[TablaEscena::rutaSonido]));
    retrasoSonido = *retraso;
    ciclandoSonido = *ciclando;
    for (size_t k = 0; k < salidas_por_escena; ++k)
        etiquetas[k] = TextoDe((*guardadas)[k]);
    if (editor->DibujandoConectores() && rutaImagen->texto)
        editor->recursos.CargaImagen(
            *rutaImagen->texto, fondo,
            [](const std::shared_ptr<platform::Picture>&) {
                if (Quelt::Aplicacion::_)
                    Quelt::Aplicacion::_->liberandoMemoria = true;
            },
            false);
    identidad = *guardada;
    editor->ReservaIdentidad(identidad);
    return true;
}

bool Escena::PoneSalidas(const Tabla& tabla)
{
    KOLMA_ASSERT(editor, return false);
    const Lista* guardados = ListaDeSalidas(tabla, TablaEscena::siguientes);
    if (!guardados)
        return false;
    const int cuenta = editor->CuentaEscenas();
    for (size_t k = 0; k < salidas_por_escena; ++k) {
        const std::optional<qint32> destino = (*guardados)[k].entero();
        if (!destino || *destino >= cuenta)
            return false;
        if (*destino >= 0)
            siguientes[k] = editor->EscenaEn(*destino + 1);
    }
    // Drawn once, after the last scene, in the editor's next frame.
    editor->refrescandoContectores = true;
    return true;
}
