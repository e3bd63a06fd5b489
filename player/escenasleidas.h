#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <optional>

// The scenes of a novel a reader has read in any reading, by scene identity, kept for each novel
// identity in a file of its own in the data folder. Changes are written off the interface thread,
// in the order they were made, at most every few seconds and whenever the reader leaves; the
// last write is waited for when the record goes. A file that cannot be read starts afresh.
class EscenasLeidas : public QObject {
    Q_OBJECT
public:
    // Seconds between two writes while a reading goes on.
    static constexpr double segundosEntreEscrituras = 5;

    EscenasLeidas();
    ~EscenasLeidas() override;

    // The record of the novel of this identity, read from its file; the one open until now is
    // written first. None keeps no record.
    void Abre(const std::optional<QString>& identidad);
    bool Leida(qint32 escena) const { return m_leidas.contains(escena); }
    void Marca(qint32 escena);
    // Writes what changed when the last write is old enough, at `ahora` seconds.
    void GuardaSiToca(double ahora);
    // Writes what changed now.
    void Guarda();
    // Waits until every write asked for is done.
    void Espera();

    // The file that holds the record of a novel identity.
    static QString Ruta(const QString& identidad);

private:
    void Lee();
    QByteArray Texto() const;

    std::optional<QString> m_identidad;
    QSet<qint32> m_leidas;
    enum class Cambio { ninguno, pendiente };
    Cambio m_cambio = Cambio::ninguno;
    std::optional<double> m_ultimaEscritura;
    // One thread, so that writes of the same file happen in the order they were asked for.
    QThreadPool m_escritor;
};
