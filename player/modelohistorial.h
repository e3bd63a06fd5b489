#pragma once

#include <QAbstractListModel>

class PasosLectura;

// The log of what was read, one row a scene: its narrator, its dialogue as it was shown and
// what the reader took there. Rows are read from the steps as the view draws them, so a long
// reading costs nothing until a row comes into view.
class ModeloHistorial : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { nombre = Qt::UserRole, dialogo, tomado };

    using QAbstractListModel::QAbstractListModel;

    // Shows the steps read; none empties the log.
    void Muestra(const PasosLectura* pasos);

    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;

private:
    const PasosLectura* m_pasos = nullptr;
};
