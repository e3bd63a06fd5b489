#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class EditorNovela;
class QAbstractButton;
class QLabel;
class QWidget;

// The list of the novel's variables beside the canvas: each variable with the scenes that set it
// (its questions) and those that show it, each a link that takes the canvas to its scene. Its
// widgets are read from their own description when it is first shown.
class ListaVariables : public QObject {
public:
    ListaVariables(EditorNovela& editor, QWidget& panel);
    ~ListaVariables() override;

    // Shows the list as the novel stands now.
    void Muestra();
    void Cierra();
    bool EstaVisible() const;
    // The scene links on the list, in order.
    std::vector<QAbstractButton*> Enlaces() const;
    // The list's own widgets; null until first shown, or when they cannot be read.
    QWidget* Tarjeta() const { return m_tarjeta; }

    static inline const QString descripcion = QStringLiteral("listaVariables.ui");

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool Prepara();
    void Llena();
    // A line naming what follows, and a link for each scene, or the word for none.
    void AgregaGrupo(const QString& clave, const std::vector<qint32>& escenas);
    void AgregaEnlace(qint32 escena);
    void Situa();

    EditorNovela& m_editor;
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_tarjeta;
    QPointer<QWidget> m_usos;
    QPointer<QLabel> m_sinVariables;
    // The rows put into the list, which go as it is filled again.
    std::vector<QPointer<QWidget>> m_filas;
    std::vector<QPointer<QAbstractButton>> m_enlaces;
};
