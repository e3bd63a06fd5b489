/*
 * Presents the end of a list of steps as rows, holding just a pointer to the steps and the number
 * of the first one shown; showing earlier steps lowers that number. The row count is read live
 * from the steps, so they must outlive their display and not change in number meanwhile without a
 * reset.
 */
#include "player/modelohistorial.h"

#include "player/pasoslectura.h"

#include <algorithm>

namespace {

// The mark before what the reader took: an option chosen or an answer typed.
const QString marcaTomado = QStringLiteral("→ ");

} // namespace

void ModeloHistorial::Muestra(const PasosLectura* pasos)
{
    beginResetModel();
    m_pasos = pasos;
    m_desde = pasos ? std::max<qsizetype>(0, pasos->Cuenta() - tramo) : 0;
    endResetModel();
}

int ModeloHistorial::MuestraAnteriores()
{
    // With 250 steps the log opens at step 150; successive calls then add 100 rows, 50 and 0.
    const int nuevas = int(std::min(m_desde, tramo));
    if (!m_pasos || nuevas == 0)
        return 0;
    // The first step moves between begin and end because the row count and the step behind each
    // row depend on it.
    beginInsertRows({}, 0, nuevas - 1);
    m_desde -= nuevas;
    endInsertRows();
    return nuevas;
}

int ModeloHistorial::rowCount(const QModelIndex& padre) const
{
    return padre.isValid() || !m_pasos ? 0 : int(m_pasos->Cuenta() - m_desde);
}

QVariant ModeloHistorial::data(const QModelIndex& indice, int rol) const
{
    if (!m_pasos || !indice.isValid() || indice.row() >= rowCount())
        return {};
    const qsizetype numero = m_desde + indice.row();
    const PasosLectura::Paso& paso = m_pasos->En(numero);
    // The scene being read has been left by nothing yet, whatever a step read before said.
    const QString loTomado = m_pasos->Dejado(numero) && paso.toma != PasosLectura::Toma::ninguna
                                 ? marcaTomado + paso.tomado
                                 : QString();
    switch (rol) {
    case nombre:
        return paso.nombre;
    case dialogo:
        return paso.dialogo;
    case tomado:
        return loTomado;
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        QStringList partes{paso.nombre, paso.dialogo, loTomado};
        // Empty parts go, so a step without a narrator starts with its dialogue and not with a
        // blank line.
        partes.removeAll(QString());
        return partes.join(QLatin1Char('\n'));
    }
    default:
        return {};
    }
}
