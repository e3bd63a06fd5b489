#pragma once

#include "platform/engine/component.h"
#include "quelt/liberacionmemoria.h"

#include <QString>

namespace Quelt {

// The application identity object: identity texts, frame-rate measure, the owner of memory
// release, and the host of the library's routines that wait across frames.
class Aplicacion : public platform::Component {
    Q_OBJECT
public:
    explicit Aplicacion(QWidget& widget);
    ~Aplicacion() override;

    static inline Aplicacion* _ = nullptr;

    void bind(platform::Binder& binder) override;
    void wake() override;
    void update() override;

    QString ReemplazaTextos(const QString& texto) const;
    void AbreAplicacion() const;
    void AbreTienda() const;
    void AbrePublicador() const;
    void CargaEscena(qint32 indice) const;
    // What a change of scene or novel left is given back once the frames that made it are done.
    void PideLiberacionMemoria() { m_liberacion.Pide(); }
    bool LiberacionPedida() const { return m_liberacion.Pedida(); }

    float cuadrosPorSegundo = 0;
    QString identidad = QStringLiteral("co.quelt.aplicacion");
    QString identidadPaga = QStringLiteral("co.quelt.aplicacion.pro");
    QString desarrollador = QStringLiteral("Quelt");
    QString publicador = QStringLiteral("Quelt");
    qint32 version = 1000;
    qint32 anno = 2016;
    QString paginaAplicacionAndroid = QStringLiteral("market://details?id=$IDENTIDAD$");
    QString paginaTiendaAndroid = QStringLiteral("market://details?id=$IDENTIDAD_PAGA$");
    QString paginaPublicadorAndroid = QStringLiteral("market://search?q=pub:$PUBLICADOR$");
    float tiempoMedido = 0;
    qint32 cuadrosMedidos = 0;
    float tiempoRestanteMedicion = 0;

    // Length of one measuring window in seconds.
    static constexpr float ventanaMedicion = 0.5f;

private:
    void MideCuadros();
    void Abre(const QString& pagina) const;

    LiberacionMemoria m_liberacion;
};

} // namespace Quelt
