#pragma once

#include "quelt/diccionario_ordenado.h"

#include "platform/device/sound_player.h"
#include "platform/modules/sound.h"
#include "platform/resources/picture.h"
#include "platform/widgets/image_element.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <variant>

namespace Quelt {

// A per-owner cache of fetched pictures, sounds and texts, keyed by trimmed path. It
// joins concurrent requests for one path into one fetch, rejects pictures that are too
// large and can shrink pictures on arrival. Fetches run as routines on the identity
// object, so they outlive the panel that asked for them.
//
// Callbacks may run frames after the call, when whatever they captured may be gone:
// callers that capture an object guard it, e.g.
//     recursos.CargaImagen(ruta, imagen, [escena = QPointer(this)](auto imagen) {
//         if (escena) escena->...;
//     }, false);
// The image element and the sound player passed in are guarded here.
class Recursos {
public:
    enum class Recurso { texto = 0, imagen = 1, sonido = 2 };

    // A loaded picture, sound or text; the empty state is the in-flight mark in the
    // cache and the null result of a failed fetch.
    using Objeto = std::variant<std::monostate, std::shared_ptr<platform::Picture>,
                                std::shared_ptr<platform::Sound>, QString>;
    using CargaObjeto = std::function<void(const Objeto&)>;
    using CargaPicture = std::function<void(const std::shared_ptr<platform::Picture>&)>;
    using CargaSound = std::function<void(const std::shared_ptr<platform::Sound>&)>;

    Recursos();
    ~Recursos();
    Recursos(const Recursos&) = delete;
    Recursos& operator=(const Recursos&) = delete;

    // Largest accepted picture width and height, in pixels.
    int tamannoMaximoTexturas = 2048;
    // Target size for shrinking pictures on arrival; off unless both are 1 or more.
    int anchoMayorTextura = -1;
    int largoMayorTextura = -1;
    // The cache; a key with an empty object marks a fetch in flight for that path.
    DiccionarioOrdenado<Objeto> recursosCargados;

    // On arrival puts a display image of the picture into `imagen` (cleared for none),
    // then calls `carga` with the picture, null on any failure.
    void CargaImagen(const QString& ruta, platform::ImageElement* imagen, CargaPicture carga, bool forzada);
    // On arrival gives the sound to `reproductor`, starts it through Sonidos::Inicia,
    // then calls `carga` with the sound, null on any failure.
    void CargaSonido(const QString& ruta, platform::SoundPlayer* reproductor, bool reproduciendo,
                     float segundosRetraso, bool ciclando, CargaSound carga, bool forzada);
    // Calls `carga` once: at once when the cache holds the path, in a later frame when
    // it must be fetched, never when the path is empty or white space.
    void Carga(const QString& ruta, Recurso recurso, CargaObjeto carga, bool forzada);
    // Empties the cache, or keeps only the listed paths (exact comparison). A fetch in flight
    // for a path let go still calls back with what it loaded, but keeps nothing here.
    void Limpia(const QStringList& excepciones = {});
    // Whether a fetch of the path is in flight, so that a call for it now waits for that one.
    bool EnCurso(const QString& ruta) const;
    // Raises a fetch of the path that waits for a free slot to the front of the queue of
    // fetches, so that it is the next to load (a picture that came into view); false when
    // none waits.
    bool Adelanta(const QString& ruta) const;

    // What the fetch routines hold of this cache, so that one outliving it sees that it is gone.
    struct Vida;

private:
    std::shared_ptr<Vida> m_vida;
};

} // namespace Quelt
