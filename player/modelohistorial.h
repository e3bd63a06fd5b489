#pragma once

#include <QAbstractListModel>

class PasosLectura;

// The log of what was read, one row a scene: its narrator, its dialogue as it was shown and
// what the reader took there. Rows are read from the steps as the view draws them. A long
// reading shows its latest rows first and the earlier ones a stretch at a time, so that the view
// measures no more rows than a stretch when the log opens.
class ModeloHistorial : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { nombre = Qt::UserRole, dialogo, tomado };

    using QAbstractListModel::QAbstractListModel;

    // The rows the log adds at a time.
    static constexpr qsizetype tramo = 100;

    // Shows the latest stretch of the steps read; none empties the log.
    void Muestra(const PasosLectura* pasos);
    // Adds the stretch read before the first row shown, above it; gives how many rows came.
    int MuestraAnteriores();

    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;

private:
    const PasosLectura* m_pasos = nullptr;
    // The step the first row shows.
    qsizetype m_desde = 0;
};
