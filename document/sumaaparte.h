#pragma once

#include "quelt/textos.h"

#include <QSemaphore>
#include <QString>
#include <QThreadPool>

namespace Quelt {

// The checksum of a text computed on a thread of the pool while its caller goes on.
class SumaAparte {
public:
    SumaAparte() = default;
    SumaAparte(const SumaAparte&) = delete;
    SumaAparte& operator=(const SumaAparte&) = delete;
    // The thread reads the body, which must outlive it.
    ~SumaAparte()
    {
        if (m_empezada)
            m_lista.acquire();
    }

    // False when no thread was free: the caller computes the checksum itself.
    bool Empieza(const QString& cuerpo)
    {
        m_empezada = QThreadPool::globalInstance()->tryStart([this, &cuerpo] {
            m_suma = Textos::MD5(cuerpo);
            m_lista.release();
        });
        return m_empezada;
    }

    QString Espera()
    {
        m_lista.acquire();
        m_empezada = false;
        return m_suma;
    }

private:
    QString m_suma;
    QSemaphore m_lista;
    bool m_empezada = false;
};

} // namespace Quelt
