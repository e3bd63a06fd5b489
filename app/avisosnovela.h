#pragma once

#include <QString>

// What is heard of the novel being edited, and no more: it changed, it was saved, or another
// novel took its place. Whoever holds the novel announces these three; today the editor's
// signals carry them.
class AvisosNovela {
public:
    virtual ~AvisosNovela() = default;

    virtual void NovelaCambiada() = 0;
    // The novel was written whole to the file at ruta.
    virtual void NovelaGuardada(const QString& ruta) = 0;
    // Another novel now stands in the editor, read from ruta (empty for a new one).
    virtual void NovelaReemplazada(const QString& ruta) = 0;

protected:
    AvisosNovela() = default;
    AvisosNovela(const AvisosNovela&) = default;
    AvisosNovela& operator=(const AvisosNovela&) = default;
};
