#pragma once

#include "platform/engine/component.h"

#include <QPointer>
#include <QWidget>

#include <array>

// The information panel: four guide sections (guide, directory, its terms, adding a
// novel) and four account sections. Choosing a guide section hides the other guide
// sections only; an account section stays until the panel's own controls hide it.
class Informacion : public platform::Component {
    Q_OBJECT
public:
    explicit Informacion(QWidget& panel);
    void bind(platform::Binder& binder) override;
    void wake() override;

    void Muestra();
    void Cierra();
    // Closes the panel when it is on screen, and shows it otherwise.
    void Alterna();
    void OcultaSecciones();
    void MuestraGuia();
    void MuestraDirectorio();
    void MuestraCondicionesDirectorio();
    void MuestraAdicionDirectorio();
    void MuestraRegistroUsuario();
    void MuestraIngresoUsuario();
    void MuestraRecuperacionUsuario();
    void MuestraPerfilUsuario();
    // The account sections' own controls: hiding them all before moving to another, and
    // closing them back to the guide when no other section is left on the panel.
    void OcultaCuenta();
    void CierraCuenta();

    QPointer<QWidget> guia;
    QPointer<QWidget> directorio;
    QPointer<QWidget> condicionesDirectorio;
    QPointer<QWidget> adicionDirectorio;
    QPointer<QWidget> registroUsuario;
    QPointer<QWidget> ingresoUsuario;
    QPointer<QWidget> recuperacionUsuario;
    QPointer<QWidget> perfilUsuario;

signals:
    // The panel was shown or closed as a whole.
    void visibilidadCambiada(bool visible);

private:
    std::array<QWidget*, 4> SeccionesGuia() const;
    std::array<QWidget*, 4> SeccionesCuenta() const;
    void MuestraSeccion(QWidget* seccion);
};
