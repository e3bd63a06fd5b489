/*
 * Carries scenes from one novel to another by way of text. Copia and Lee both work through a
 * scratch ModeloNovela, so the text has the form of a novel table and the caller's novel is not
 * touched by either. What Lee gives back goes to Pega, which alone changes the caller's model,
 * renumbering the scenes and then joining them again. Nothing is kept between calls.
 */
#include "document/copiaescenas.h"

#include "document/serializacion.h"

#include <QHash>
#include <QRectF>

#include <limits>

namespace Documento {

namespace {

// The group's scenes in the model's order, each exit to a scene outside the group leading nowhere.
std::vector<DatosEscena> Grupo(const ModeloNovela& modelo, const QSet<qint32>& identidades)
{
    std::vector<DatosEscena> grupo;
    // Walking the model, not the set, fixes the order and passes over identities that no scene
    // has.
    for (const DatosEscena& escena : modelo.Escenas()) {
        if (!identidades.contains(escena.identidad))
            continue;
        DatosEscena copiada = escena;
        // With a group of 1 and 2, an exit of 1 to 2 stays and one to 7 is emptied. Only the copy
        // changes, so the novel keeps its link.
        for (std::optional<qint32>& siguiente : copiada.siguientes)
            if (siguiente && !identidades.contains(*siguiente))
                siguiente.reset();
        grupo.push_back(std::move(copiada));
    }
    return grupo;
}

} // namespace

std::optional<QString> CopiaEscenas::Copia(const ModeloNovela& modelo, const QSet<qint32>& identidades)
{
    const std::vector<DatosEscena> grupo = Grupo(modelo, identidades);
    if (grupo.empty())
        return std::nullopt;
    // A novel of the group alone writes it as a novel file would: the exits by position.
    ModeloNovela aparte;
    // Taken by value, so that clearing the exits here leaves them whole in the group for the
    // second pass. An exit may lead to a scene later in the order, which must be in the model
    // before it is linked.
    for (DatosEscena escena : grupo) {
        escena.siguientes = {};
        aparte.AgregaEscena(escena);
    }
    for (const DatosEscena& escena : grupo)
        aparte.PoneEscena(escena);
    const std::optional<Quelt::Tabla> tabla =
        aparte.TomaDatos(QString(), false, nullptr, ModeloNovela::FormaRutas::guardadas);
    // None also stands for a table or a text that could not be made, not just for an empty group.
    if (!tabla)
        return std::nullopt;
    platform::Expected<QString> texto = Quelt::Serializacion::Serializa(Quelt::Valor(*tabla));
    if (!texto)
        return std::nullopt;
    return *texto;
}

QString CopiaEscenas::TextoPlano(const ModeloNovela& modelo, const QSet<qint32>& identidades)
{
    QStringList lineas;
    for (const DatosEscena& escena : Grupo(modelo, identidades)) {
        lineas << escena.titulo;
        if (!escena.dialogo.isEmpty())
            lineas << escena.dialogo;
        // An empty line parts the scenes; the one after the last is trimmed away.
        lineas << QString();
    }
    return lineas.join(QLatin1Char('\n')).trimmed();
}

platform::Expected<std::vector<DatosEscena>> CopiaEscenas::Lee(const QString& texto)
{
    const std::optional<Quelt::Valor> valor = Quelt::Serializacion::Deserializa(texto);
    if (!valor)
        return platform::unexpected(QStringLiteral("the text is not serialized"));
    const Quelt::Tabla* tabla = valor->tabla();
    if (!tabla)
        return platform::unexpected(QStringLiteral("the text holds no table of scenes"));
    ModeloNovela aparte;
    // Read as an author's own novel is: a published one is not taken apart.
    if (platform::Expected<void> leida =
            aparte.LeeDatos(tabla, QString(), Estado::editando, ModeloNovela::FormaRutas::guardadas);
        !leida)
        return platform::unexpected(leida.error());
    if (aparte.Escenas().empty())
        return platform::unexpected(QStringLiteral("the text holds no scenes"));
    return aparte.Escenas();
}

std::vector<qint32> CopiaEscenas::Pega(ModeloNovela& modelo, const std::vector<DatosEscena>& escenas,
                                       const QPointF& desplazamiento)
{
    // Every scene is made whole but for its links first, so that each link then finds its target.
    QHash<qint32, qint32> nuevas;
    nuevas.reserve(qsizetype(escenas.size()));
    std::vector<qint32> hechas;
    hechas.reserve(escenas.size());
    for (const DatosEscena& escena : escenas) {
        DatosEscena pegada = escena;
        pegada.posicion += desplazamiento;
        pegada.siguientes = {};
        // The bound itself, 2147483647, is still taken directly; 2147483648 goes to the other
        // branch.
        qint32 nueva = 0;
        // The model's next identity, taken with the values at once; past the last one the model
        // finds a free one itself.
        if (const qint64 siguiente = modelo.SiguienteIdentidad();
            siguiente <= std::numeric_limits<qint32>::max()) {
            pegada.identidad = nueva = qint32(siguiente);
            // A scene the model refuses gets no entry in the map, so links to it are dropped below
            // and the result is shorter than the group.
            if (!modelo.AgregaEscena(pegada))
                continue;
        } else {
            pegada.identidad = nueva = modelo.CreaEscena(pegada.posicion);
            modelo.PoneEscena(pegada);
        }
        nuevas.insert(escena.identidad, nueva);
        hechas.push_back(nueva);
    }
    // If 3 led to 5 and they became 12 and 13, the same exit of 12 now leads to 13.
    for (const DatosEscena& escena : escenas) {
        const auto fuente = nuevas.constFind(escena.identidad);
        if (fuente == nuevas.constEnd())
            continue;
        for (size_t k = 0; k < escena.siguientes.size(); ++k)
            if (const std::optional<qint32> destino = escena.siguientes[k];
                destino && nuevas.contains(*destino))
                modelo.ConectaSalida(*fuente, int(k), nuevas.value(*destino));
    }
    return hechas;
}

QRectF CopiaEscenas::Extension(const std::vector<DatosEscena>& escenas)
{
    if (escenas.empty())
        return {};
    // Starting from a scene, not from zero, keeps the origin out of the rectangle. Positions (10,
    // 40) and (30, 20) give left 10, top 20, width 20 and height 20; a single scene gives no width
    // or height.
    QPointF menor = escenas.front().posicion;
    QPointF mayor = menor;
    for (const DatosEscena& escena : escenas) {
        menor = QPointF(std::min(menor.x(), escena.posicion.x()), std::min(menor.y(), escena.posicion.y()));
        mayor = QPointF(std::max(mayor.x(), escena.posicion.x()), std::max(mayor.y(), escena.posicion.y()));
    }
    return QRectF(menor, mayor);
}

} // namespace Documento
