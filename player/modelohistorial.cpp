#include "player/modelohistorial.h"

#include "player/pasoslectura.h"

namespace {

// The mark before what the reader took: an option chosen or an answer typed.
const QString marcaTomado = QStringLiteral("→ ");

} // namespace

void ModeloHistorial::Muestra(const PasosLectura* pasos)
{
    beginResetModel();
    m_pasos = pasos;
    endResetModel();
}

int ModeloHistorial::rowCount(const QModelIndex& padre) const
{
    return padre.isValid() || !m_pasos ? 0 : int(m_pasos->Cuenta());
}

QVariant ModeloHistorial::data(const QModelIndex& indice, int rol) const
{
    if (!m_pasos || !indice.isValid() || indice.row() >= m_pasos->Cuenta())
        return {};
    const PasosLectura::Paso& paso = m_pasos->En(indice.row());
    // The scene being read has been left by nothing yet, whatever a step read before said.
    const QString loTomado = m_pasos->Dejado(indice.row()) && paso.toma != PasosLectura::Toma::ninguna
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
        partes.removeAll(QString());
        return partes.join(QLatin1Char('\n'));
    }
    default:
        return {};
    }
}
