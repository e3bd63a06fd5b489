#pragma once

#include "quelt/textos.h"

#include <QSemaphore>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace Quelt {

// The checksum of a text computed on a thread of the pool while its caller goes on. Whoever
// comes to it first computes it: a thread that a busy machine starts late leaves it to the
// caller, so that the checksum never costs more than computing it in turn.
class SumaAparte {
public:
    SumaAparte() = default;
    SumaAparte(const SumaAparte&) = delete;
    SumaAparte& operator=(const SumaAparte&) = delete;
    // A thread that took the checksum reads the text, which must outlive it.
    ~SumaAparte()
    {
        if (m_empezada && m_estado->tomada.exchange(true))
            m_estado->lista.acquire();
    }

    // False when no thread was free: the caller computes the checksum itself.
    bool Empieza(const QString& texto)
    {
        m_texto = &texto;
        m_empezada = QThreadPool::globalInstance()->tryStart([estado = m_estado, &texto] {
            if (estado->tomada.exchange(true))
                return;
            estado->suma = Textos::MD5(texto);
            estado->lista.release();
        });
        return m_empezada;
    }

    // The checksum: the thread's, or computed here when the thread has not begun it.
    QString Espera()
    {
        m_empezada = false;
        if (!m_estado->tomada.exchange(true))
            return Textos::MD5(*m_texto);
        m_estado->lista.acquire();
        return m_estado->suma;
    }

private:
    // Shared with the thread, which may start after this object is gone.
    struct Estado {
        std::atomic<bool> tomada = false;
        QString suma;
        QSemaphore lista;
    };

    std::shared_ptr<Estado> m_estado = std::make_shared<Estado>();
    const QString* m_texto = nullptr;
    bool m_empezada = false;
};

} // namespace Quelt
