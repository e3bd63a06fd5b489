#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace Quelt {

// The texts of one read, copied one after another into shared blocks instead of one
// allocation each. Every text is a QString of its own that shares its block by the block's
// reference count, ends with a zero unit as every QString does, and detaches on its first
// change like any shared text; a block goes when its last text goes.
class BloqueTextos {
public:
    BloqueTextos() = default;
    BloqueTextos(const BloqueTextos&) = delete;
    BloqueTextos& operator=(const BloqueTextos&) = delete;
    ~BloqueTextos() { Salda(); }

    // A text as long as the view, with its units. `restante` bounds the units of this text and
    // of all the texts still to come, so that a block is never larger than what it can hold.
    QString Copia(QStringView texto, qsizetype restante)
    {
        if (texto.isEmpty())
            return QString();
        char16_t* destino = Reserva(texto.size(), restante);
        if (!destino)
            return texto.toString();
        std::memcpy(destino, texto.utf16(), static_cast<std::size_t>(texto.size()) * sizeof(char16_t));
        return Cierra(destino, texto.size());
    }

    // Room for a text of at most `maximo` units, to be written and then closed; null when the
    // text is too long to share a block, and is better given its own. `restante` is as for
    // Copia: a short read makes a block of its own size, not one for many scenes.
    char16_t* Reserva(qsizetype maximo, qsizetype restante)
    {
        if (maximo + 1 > largoCompartido)
            return nullptr;
        if (m_usado + maximo + 1 > m_bloque.capacity() || m_sinUsar == 0) {
            Salda();
            // Every text takes its units and its end; the marks between texts leave room
            // for the ends.
            m_bloque = QString(std::clamp(restante + 1, maximo + 1, largoBloque), Qt::Uninitialized);
            m_usado = 0;
            // Counted at once for every text the block can hold: one atomic step instead of
            // one for each text. Salda gives back the count of the texts never made.
            m_bloque.data_ptr().d_ptr()->ref_.fetchAndAddRelaxed(textosPorBloque);
            m_sinUsar = textosPorBloque;
        }
        return m_bloque.data_ptr().data() + m_usado;
    }

    // The text of `largo` units written at the room given by Reserva.
    QString Cierra(char16_t* inicio, qsizetype largo)
    {
        if (largo == 0)
            return QString();
        inicio[largo] = u'\0';
        m_usado = inicio - m_bloque.data_ptr().data() + largo + 1;
        --m_sinUsar;
        return QString(QString::DataPointer(m_bloque.data_ptr().d_ptr(), inicio, largo));
    }

private:
    // A block holds many scenes' texts; a text of more than a quarter of one is better alone,
    // so that a block never ends with much room unused.
    static constexpr qsizetype largoBloque = 16384;
    static constexpr qsizetype largoCompartido = largoBloque / 4;
    // Every text takes at least its unit and its end.
    static constexpr int textosPorBloque = static_cast<int>(largoBloque / 2);

    void Salda()
    {
        if (m_sinUsar > 0)
            m_bloque.data_ptr().d_ptr()->ref_.fetchAndAddRelaxed(-m_sinUsar);
        m_sinUsar = 0;
    }

    // Only the block's room is used, never its own size: it is never changed after its texts
    // share it, which would copy it.
    QString m_bloque;
    qsizetype m_usado = 0;
    // References counted ahead for texts not yet made.
    int m_sinUsar = 0;
};

} // namespace Quelt
