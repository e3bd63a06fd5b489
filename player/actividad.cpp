/*
 * Moves a scene's values into the panel's controls and back, and decides which page, rows and
 * captions show for the activity type. Abre fills the controls from a scene, and Acepta lays what
 * they hold over the scene data it is given. The type, the open page and the sound path live in
 * members between the two, since no control is read back for them. Every change of page or type
 * goes through MuestraPagina, which hides both pages, shows one and then evens out their sizes.
 * Controls are checked for null before use, so a panel lacking some of them still works with the
 * rest.
 */
#include "player/actividad.h"

#include "document/valores.h"
#include "platform/screens/binder.h"
#include "platform/screens/deferred_contents.h"
#include "platform/screens/localization.h"

#include <QFileInfo>
#include <QLayout>
#include <QUrl>

#include <algorithm>

namespace {

const QChar rayaSinUso(0x2013);

QString Localizado(const char* llave)
{
    return platform::Localization::instance().text(QString::fromLatin1(llave));
}

void Pone(QWidget* objeto, bool visible)
{
    if (objeto)
        objeto->setVisible(visible);
}

} // namespace

Actividad::Actividad(QWidget& panel) : platform::Component(panel) {}

void Actividad::bind(platform::Binder& binder)
{
    // Only the exact number of the settings page selects it; another number, say 7, falls back to
    // the activity page, so `pagina` holds a declared value.
    int primera = qint32(pagina);
    binder.value("pagina", primera);
    pagina = primera == qint32(Pagina::configuracion) ? Pagina::configuracion : Pagina::actividad;
    binder.field("marcaActividad", marcaActividad);
    binder.field("marcaConfiguracion", marcaConfiguracion);
    binder.field("paginaActividad", paginaActividad);
    binder.field("paginaConfiguracion", paginaConfiguracion);
    binder.field("marcadorNarracion", marcadorNarracion);
    binder.field("marcadorEleccion", marcadorEleccion);
    binder.field("marcadorPregunta", marcadorPregunta);
    binder.field("marcadorRompecabezas", marcadorRompecabezas);
    binder.field("configuracionAcciones", configuracionAcciones);
    // The rows of the exits are named after the exit, from 0.
    for (int salida = 0; salida < cuentaSalidas; ++salida) {
        const QByteArray numero = QByteArray::number(salida);
        binder.field(("etiqueta" + numero).constData(), etiquetas[size_t(salida)]);
        binder.field(("accion" + numero).constData(), acciones[size_t(salida)]);
        binder.field(("salida" + numero).constData(), salidas[size_t(salida)]);
    }
    binder.field("configuracionPregunta", configuracionPregunta);
    binder.field("variablePregunta", variablePregunta);
    binder.field("configuracionSeleccion", configuracionSeleccion);
    binder.field("aleatorizandoSeleccion", aleatorizandoSeleccion);
    binder.field("configuracionSonido", configuracionSonido);
    binder.field("retrasoSonido", retrasoSonido);
    binder.field("repitiendoSonido", repitiendoSonido);
    binder.field("nombreSonido", nombreSonido);
    binder.field("avisoActividad", avisoActividad);
}

QString Actividad::TextoRetraso(float segundos, const QLocale& formato)
{
    // Written as a negated comparison so that NaN gives an empty text too, along with zero and
    // negatives.
    if (!(segundos > 0))
        return {};
    // The fewest digits that read back as the same single, as a person would write it.
    for (int digitos = 1; digitos < 9; ++digitos) {
        // For 1.25 one and two digits read back as other numbers and three give 1.25, which is
        // returned. The -1 passed below can't be mistaken for a match, as the delay is above 0
        // here.
        const QString texto = formato.toString(double(segundos), 'g', digitos);
        if (Quelt::Valores::FloatTexto(texto, -1, formato) == segundos)
            return texto;
    }
    // Nine significant digits are enough to tell any two singles apart, so no further check is
    // needed.
    return formato.toString(double(segundos), 'g', 9);
}

void Actividad::Abre(const Documento::DatosEscena& escena)
{
    // The panel's widgets are read when it is first needed.
    platform::DeferredContents::prepare(widget());
    // Set before MuestraPagina runs below, which picks the rows and markers by it.
    tipo = escena.actividad;
    for (int salida = cuentaSalidas - 1; salida >= 0; --salida) {
        if (QLineEdit* etiqueta = etiquetas[size_t(salida)])
            etiqueta->setText(escena.etiquetas[size_t(salida)].value_or(QString()));
        if (platform::ImageElement* marca = salidas[size_t(salida)]; marca && colorSalida)
            marca->set_colour(colorSalida(salida));
    }
    if (aleatorizandoSeleccion)
        aleatorizandoSeleccion->setChecked(escena.aleatorizandoSeleccion);
    if (variablePregunta)
        variablePregunta->setText(escena.variablePregunta.value_or(QString()));
    if (retrasoSonido)
        retrasoSonido->setText(TextoRetraso(escena.retrasoSonido, formatoNumeros));
    if (repitiendoSonido)
        repitiendoSonido->setChecked(escena.ciclandoSonido);
    // The shared object is written into, not replaced, so whoever holds the pointer from
    // RutaSonido() goes on seeing the path being edited.
    rutaSonido->texto = escena.rutaSonido;
    MuestraSonido();
    // A notice from an earlier opening is cleared here, so MuestraAviso has to be called after
    // Abre to be seen.
    Pone(avisoActividad, false);
    MuestraPagina(pagina);
    widget().show();
}

// Works on its own copy: values without a control here pass through as they came, and the panel
// keeps its state. An exit label or variable that was absent comes back as an empty string once
// its control exists.
Documento::DatosEscena Actividad::Acepta(Documento::DatosEscena datos) const
{
    // The panel's widgets are read when it is first needed.
    platform::DeferredContents::prepare(widget());
    datos.actividad = tipo;
    for (int salida = cuentaSalidas - 1; salida >= 0; --salida)
        if (const QLineEdit* etiqueta = etiquetas[size_t(salida)])
            datos.etiquetas[size_t(salida)] = etiqueta->text();
    if (aleatorizandoSeleccion)
        datos.aleatorizandoSeleccion = aleatorizandoSeleccion->isChecked();
    if (variablePregunta)
        datos.variablePregunta = variablePregunta->text().trimmed();
    // Read in the same number format that Abre wrote it in, so the decimal sign is understood.
    if (retrasoSonido)
        datos.retrasoSonido = Quelt::Valores::FloatTexto(retrasoSonido->text(), 0, formatoNumeros);
    if (repitiendoSonido)
        datos.ciclandoSonido = repitiendoSonido->isChecked();
    datos.rutaSonido = rutaSonido->texto;
    return datos;
}

void Actividad::EligeTipo(Tipo tipo1)
{
    // The scene itself learns of the new type only through Acepta.
    tipo = tipo1;
    MuestraPagina(pagina);
}

void Actividad::MuestraSonido()
{
    if (!nombreSonido)
        return;
    const QString ruta = rutaSonido->texto.value_or(QString()).trimmed();
    // The file name alone: a whole path or address would not fit the row.
    const QUrl direccion(ruta);
    // A drive letter parses as a scheme of one letter, so "C:/sonidos/lluvia.ogg" is taken as a
    // file path, not an address, and shows as "lluvia.ogg".
    const QString nombre = direccion.scheme().size() > 1 ? direccion.fileName() : QFileInfo(ruta).fileName();
    // A path that ends in a slash has no file name; it is shown whole rather than as a blank row.
    nombreSonido->setText(ruta.isEmpty() ? Localizado("NoSound") : nombre.isEmpty() ? ruta : nombre);
    nombreSonido->setToolTip(ruta);
}

void Actividad::QuitaSonido()
{
    // Stops a preview of the sound that is about to be dropped.
    if (reproductorSonido)
        reproductorSonido->pause();
    rutaSonido->texto = std::nullopt;
    MuestraSonido();
}

void Actividad::MuestraAviso(const QString& clave)
{
    platform::DeferredContents::prepare(widget());
    if (!avisoActividad)
        return;
    platform::Localization::set_key(*avisoActividad, clave);
    avisoActividad->show();
}

void Actividad::PoneReproductorSonido(platform::SoundPlayer* reproductor)
{
    reproductorSonido = reproductor;
}

void Actividad::PoneColorSalida(std::function<QColor(int)> color)
{
    // Called only while Abre fills the panel, so a new function shows its colours at the next
    // opening.
    colorSalida = std::move(color);
}

void Actividad::PoneFormatoNumeros(const QLocale& formato)
{
    // A delay already in the field isn't rewritten, yet Acepta would read it in the new format;
    // set this before Abre.
    formatoNumeros = formato;
}

void Actividad::MuestraPagina(Pagina pagina1)
{
    // The panel's widgets are read when it is first needed.
    platform::DeferredContents::prepare(widget());
    // Abre and EligeTipo pass through here as well, so opening the panel or changing the type also
    // pauses a preview.
    if (reproductorSonido)
        reproductorSonido->pause();
    pagina = pagina1;
    for (QWidget* parte : {marcaActividad.data(), marcaConfiguracion.data(), paginaActividad.data(),
                           paginaConfiguracion.data()})
        Pone(parte, false);
    switch (pagina1) {
    case Pagina::configuracion:
        MuestraConfiguracion();
        break;
    case Pagina::actividad:
        MuestraActividad();
        break;
    }
    // Comes last because it reads which settings rows were just hidden or shown.
    IgualaPaginas();
}

void Actividad::IgualaPaginas()
{
    if (!paginaActividad || !paginaConfiguracion)
        return;
    // Both pages take the room of the larger, the settings with the taller row of a question or
    // a choice among them, so that the panel holds its place and size from page to page and type
    // to type. A page not shown yet has not taken its look, which sets its size.
    paginaActividad->ensurePolished();
    paginaConfiguracion->ensurePolished();
    const QLayout* filas = paginaConfiguracion->layout();
    const int espacio = filas ? filas->spacing() : 0;
    // This hint counts only the rows not hidden. The loop takes the question and choice rows out
    // of it, and the taller of the two is added back afterwards, so the result is the same for
    // each type. With spacing 6, a hint of 200 that includes a question row of 30 becomes 164, and
    // a choice row of 40 brings it to 210; with the choice row showing instead, 210 goes to 164
    // and back to 210.
    QSize ajustes = paginaConfiguracion->sizeHint();
    int filaTipo = 0;
    for (const QWidget* fila : {configuracionPregunta.data(), configuracionSeleccion.data()}) {
        if (!fila)
            continue;
        const QSize tamanno = fila->sizeHint();
        // isHidden tells whether the row itself was hidden. isVisible would be false for every row
        // while the panel is still closed, as it can be when Abre comes here.
        if (!fila->isHidden())
            ajustes.rheight() -= tamanno.height() + espacio;
        // A hidden row adds nothing to the page's own hint, so its width is taken in here.
        ajustes.rwidth() = std::max(ajustes.width(), tamanno.width());
        filaTipo = std::max(filaTipo, tamanno.height());
    }
    ajustes.rheight() += espacio + filaTipo;
    const QSize mayor = paginaActividad->sizeHint().expandedTo(ajustes);
    // Rows shown or hidden while their page was hidden do not reach the panel's own layout.
    for (QWidget* pagina1 : {paginaActividad.data(), paginaConfiguracion.data()}) {
        pagina1->setMinimumSize(mayor);
        pagina1->updateGeometry();
    }
}

void Actividad::MuestraConfiguracion()
{
    Pone(marcaConfiguracion, true);
    Pone(paginaConfiguracion, true);
    Pone(configuracionAcciones, true);
    // Both rows that depend on the type start hidden, so one left from the previous type goes
    // away; the switch shows the one needed.
    Pone(configuracionSeleccion, false);
    Pone(configuracionPregunta, false);
    Pone(configuracionSonido, true);
    const auto rotula = [this](int salida, const QString& texto) {
        if (QLabel* accion = acciones[size_t(salida)])
            accion->setText(texto);
    };
    // Exits 1 to 4 start as unused; only a choice writes over them.
    for (int salida = 1; salida < cuentaSalidas; ++salida)
        rotula(salida, QString(rayaSinUso));
    switch (tipo) {
    case Tipo::narracion:
        rotula(0, Localizado("Continue"));
        break;
    case Tipo::pregunta:
        rotula(0, Localizado("Answer"));
        Pone(configuracionPregunta, true);
        break;
    case Tipo::eleccion:
        // Exits count from 0 but are numbered from 1 for the author: exit 0 gets 1 and exit 4 gets
        // 5.
        for (int salida = cuentaSalidas - 1; salida >= 0; --salida)
            rotula(salida, Localizado("Option") + QString::number(salida + 1));
        Pone(configuracionSeleccion, true);
        break;
    case Tipo::rompecabezas:
        // A puzzle ends the reading: no exit of it is used.
        rotula(0, QString(rayaSinUso));
        break;
    }
}

void Actividad::MuestraActividad()
{
    Pone(marcaActividad, true);
    Pone(paginaActividad, true);
    // Each marker is set either way, so the one of the previous type is hidden without a separate
    // step.
    Pone(marcadorNarracion, tipo == Tipo::narracion);
    Pone(marcadorEleccion, tipo == Tipo::eleccion);
    Pone(marcadorPregunta, tipo == Tipo::pregunta);
    Pone(marcadorRompecabezas, tipo == Tipo::rompecabezas);
}
