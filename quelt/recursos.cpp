#include "quelt/recursos.h"

#include "quelt/aplicacion.h"
#include "quelt/imagenes.h"
#include "quelt/peticion.h"
#include "quelt/sonidos.h"

#include "platform/engine/log.h"
#include "platform/engine/waker.h"

#include <QHash>
#include <QPointer>

#include <utility>
#include <vector>

namespace Quelt {

struct Recursos::Vida {
    Recursos* recursos = nullptr;
    // The routines that wait for another fetch of a path to store its result.
    QHash<QString, std::vector<platform::Waker>> esperas;

    // Wakes those waiting for `ruta`, or every one: they look at the cache again.
    void Despierta(const QString& ruta)
    {
        for (const auto& despertador : esperas.take(ruta))
            despertador.wake();
    }
    void DespiertaTodas()
    {
        for (const auto& despertadores : std::exchange(esperas, {}))
            for (const auto& despertador : despertadores)
                despertador.wake();
    }
};

namespace {

using Objeto = Recursos::Objeto;

bool EsNulo(const Objeto& objeto)
{
    return std::holds_alternative<std::monostate>(objeto);
}

// The smallest picture that counts: anything of 8 pixels or fewer in a direction is
// taken for a placeholder, not a picture.
constexpr int tamannoMinimoImagen = 9;

// What the body of a finished request is as a resource of the kind asked for, or
// nothing (with the reason logged).
Objeto AceptaTexto(const QString& ruta, const platform::ResourceRequest& peticion)
{
    if (auto texto = peticion.text())
        return *texto;
    platform::Log::info(QStringLiteral("Not a text file ") + ruta);
    return {};
}

Objeto AceptaSonido(const QString& ruta, const platform::ResourceRequest& peticion)
{
    if (auto sonido = peticion.sound())
        return sonido;
    platform::Log::info(QStringLiteral("Not an audio file ") + ruta);
    return {};
}

// The size is read from the header first, so that only a picture the cache accepts is decoded.
Objeto AceptaImagen(const Recursos& recursos, const QString& ruta, const platform::ResourceRequest& peticion)
{
    // One short side is enough to reject: 8 x 500 is too small, 9 x 9 passes.
    const auto esMinima = [](QSize tamanno) {
        return tamanno.width() < tamannoMinimoImagen || tamanno.height() < tamannoMinimoImagen;
    };
    const std::optional<QSize> declarado = peticion.picture_size();
    if (!declarado || esMinima(*declarado)) {
        platform::Log::info(QStringLiteral("Not an image file ") + ruta);
        return {};
    }
    if (declarado->width() > recursos.tamannoMaximoTexturas ||
        declarado->height() > recursos.tamannoMaximoTexturas) {
        platform::Log::info(QStringLiteral("Image too large (%1x%2 > %3) ")
                                .arg(declarado->width())
                                .arg(declarado->height())
                                .arg(recursos.tamannoMaximoTexturas) +
                            ruta);
        return {};
    }
    // The header only declares a size, so the decoded picture is held to the same limits again.
    auto imagen = peticion.picture(recursos.tamannoMaximoTexturas);
    if (!imagen || imagen->width() > recursos.tamannoMaximoTexturas ||
        imagen->height() > recursos.tamannoMaximoTexturas ||
        esMinima(QSize(imagen->width(), imagen->height()))) {
        platform::Log::info(QStringLiteral("Not an image file ") + ruta);
        return {};
    }
    const bool encogiendo = recursos.anchoMayorTextura >= 1 && recursos.largoMayorTextura >= 1;
    // One side over its target is enough, and the proportions are not kept: with targets of 100
    // and 100, a 200 x 50 picture comes out as 100 x 100, while an 80 x 50 one stays as it is.
    if (encogiendo &&
        (imagen->width() > recursos.anchoMayorTextura || imagen->height() > recursos.largoMayorTextura)) {
        // The target size is taken as it is: thumbnails are all of one size.
        auto encogida =
            std::make_shared<platform::Picture>(recursos.anchoMayorTextura, recursos.largoMayorTextura);
        Imagenes::Escala(*imagen, *encogida);
        return encogida;
    }
    return imagen;
}

Objeto Acepta(const Recursos& recursos, Recursos::Recurso recurso, const QString& ruta,
              const platform::ResourceRequest& peticion)
{
    switch (recurso) {
    case Recursos::Recurso::sonido:
        return AceptaSonido(ruta, peticion);
    case Recursos::Recurso::imagen:
        return AceptaImagen(recursos, ruta, peticion);
    case Recursos::Recurso::texto:
        return AceptaTexto(ruta, peticion);
    }
    return {};
}

platform::ResourceKind Tipo(Recursos::Recurso recurso)
{
    switch (recurso) {
    case Recursos::Recurso::sonido:
        return platform::ResourceKind::sound;
    case Recursos::Recurso::imagen:
        return platform::ResourceKind::picture;
    case Recursos::Recurso::texto:
        return platform::ResourceKind::text;
    }
    return platform::ResourceKind::any;
}

// The lock ends on return, so the pointer is good only while the cache lives. A routine must ask
// again after a co_await before it uses the cache.
Recursos* Vivo(const std::weak_ptr<Recursos::Vida>& vida)
{
    auto viva = vida.lock();
    return viva ? viva->recursos : nullptr;
}

// The in-flight mark of a fetch, removed if the routine ends before the fetch stores
// its result, so that no later call waits for ever on it.
class MarcaEnCurso {
public:
    // The mark goes in before the routine's first wait, so that a later request for the path finds
    // it and joins this fetch instead of issuing a second one.
    MarcaEnCurso(std::weak_ptr<Recursos::Vida> vida, QString ruta)
        : m_vida(std::move(vida)), m_ruta(std::move(ruta))
    {
        if (auto* recursos = Vivo(m_vida))
            recursos->recursosCargados.insert(m_ruta, Objeto{});
    }
    // Matters when the routine is destroyed during a wait; after an explicit Guarda this call does
    // nothing.
    ~MarcaEnCurso() { Guarda({}); }
    MarcaEnCurso(const MarcaEnCurso&) = delete;
    MarcaEnCurso& operator=(const MarcaEnCurso&) = delete;

    // A result takes the path's place while the path is still wanted; one the cache let go
    // meanwhile is its owner's to drop, not to bring back. None removes the mark (never an
    // object that another fetch stored).
    void Guarda(const Objeto& resultado)
    {
        if (m_guardada)
            return;
        m_guardada = true;
        auto vida = m_vida.lock();
        if (!vida || !vida->recursos)
            return;
        Recursos& recursos = *vida->recursos;
        const Objeto* actual = recursos.recursosCargados.find(m_ruta);
        if (actual && !EsNulo(resultado))
            recursos.recursosCargados.insert(m_ruta, resultado);
        else if (actual && EsNulo(*actual))
            recursos.recursosCargados.remove(m_ruta);
        vida->Despierta(m_ruta);
    }

private:
    std::weak_ptr<Recursos::Vida> m_vida;
    QString m_ruta;
    bool m_guardada = false;
};

// Waits until the cache changes under the path: another fetch stores it or gives up, the cache
// is cleaned or goes.
platform::WaitWoken EsperaOtraCarga(const std::weak_ptr<Recursos::Vida>& vida, const QString& ruta)
{
    return platform::WaitWoken({}, [vida, ruta](platform::Waker despertador) {
        if (auto viva = vida.lock())
            viva->esperas[ruta].push_back(std::move(despertador));
        else
            despertador.wake();
    });
}

platform::Routine CargaEnRutina(std::weak_ptr<Recursos::Vida> vida, QString ruta, Recursos::Recurso recurso,
                                Recursos::CargaObjeto carga, bool forzada)
{
    Objeto resultado;
    Recursos* recursos = Vivo(vida);
    const Objeto* presente = recursos ? recursos->recursosCargados.find(ruta) : nullptr;
    // The call that started this routine found no object under the path: either
    // another fetch of it is in flight, or this one starts it.
    if (presente) {
        platform::Log::info(QStringLiteral("Waiting load ") + ruta);
        for (;;) {
            co_await EsperaOtraCarga(vida, ruta);
            recursos = Vivo(vida);
            presente = recursos ? recursos->recursosCargados.find(ruta) : nullptr;
            if (!presente) {
                platform::Log::info(QStringLiteral("Failed waited load ") + ruta);
                break;
            }
            if (!EsNulo(*presente)) {
                resultado = *presente;
                break;
            }
        }
    } else {
        MarcaEnCurso marca(vida, ruta);
        co_await Peticion::EsperaTurno(ruta, forzada);
        Peticion peticion(ruta, Tipo(recurso));
        co_await peticion.Espera();
        auto terminada = peticion.Termina();
        recursos = Vivo(vida);
        if (terminada->error().isEmpty() && recursos)
            resultado = Acepta(*recursos, recurso, ruta, *terminada);
        marca.Guarda(resultado);
    }
    if (carga)
        carga(resultado);
}

} // namespace

Recursos::Recursos() : m_vida(std::make_shared<Vida>())
{
    m_vida->recursos = this;
}

Recursos::~Recursos()
{
    m_vida->recursos = nullptr;
    m_vida->DespiertaTodas();
}

void Recursos::Carga(const QString& ruta, Recurso recurso, CargaObjeto carga, bool forzada)
{
    const QString recortada = ruta.trimmed();
    if (recortada.isEmpty())
        return;
    // An empty object is no hit but the mark of a fetch in flight, so the call goes on and its
    // routine waits for that fetch.
    if (const Objeto* presente = recursosCargados.find(recortada); presente && !EsNulo(*presente)) {
        if (carga)
            carga(*presente);
        return;
    }
    // Routines need the application object to run on; without it the failure is reported within
    // this call.
    if (!Aplicacion::_) {
        platform::Log::error(QStringLiteral("No application object to load ") + recortada);
        if (carga)
            carga({});
        return;
    }
    Aplicacion::_->start_routine(CargaEnRutina(m_vida, recortada, recurso, std::move(carga), forzada));
}

void Recursos::CargaImagen(const QString& ruta, platform::ImageElement* imagen, CargaPicture carga,
                           bool forzada)
{
    Carga(
        ruta, Recurso::imagen,
        [imagen = QPointer<platform::ImageElement>(imagen), carga = std::move(carga)](const Objeto& objeto) {
            // Null for the empty object and also for one of another kind, as when the path was
            // cached as a text.
            const auto* picture = std::get_if<std::shared_ptr<platform::Picture>>(&objeto);
            std::shared_ptr<platform::Picture> resultado = picture ? *picture : nullptr;
            // The element may have been destroyed during the fetch; the callback still gets its
            // picture.
            if (imagen)
                imagen->set_display_image(Imagenes::CreaSprite(resultado));
            if (carga)
                carga(resultado);
        },
        forzada);
}

void Recursos::CargaSonido(const QString& ruta, platform::SoundPlayer* reproductor, bool reproduciendo,
                           float segundosRetraso, bool ciclando, CargaSound carga, bool forzada)
{
    Carga(
        ruta, Recurso::sonido,
        [reproductor = QPointer<platform::SoundPlayer>(reproductor), reproduciendo, segundosRetraso, ciclando,
         carga = std::move(carga)](const Objeto& objeto) {
            const auto* sound = std::get_if<std::shared_ptr<platform::Sound>>(&objeto);
            std::shared_ptr<platform::Sound> resultado = sound ? *sound : nullptr;
            if (reproductor) {
                // The sound must be in place first, because Inicia may play at once.
                reproductor->set_sound(resultado);
                Sonidos::Inicia(reproductor, reproduciendo, segundosRetraso, ciclando);
            }
            if (carga)
                carga(resultado);
        },
        forzada);
}

void Recursos::Limpia(const QStringList& excepciones)
{
    // Those waiting for a fetch whose mark goes give up.
    m_vida->DespiertaTodas();
    if (excepciones.isEmpty()) {
        recursosCargados.clear();
        return;
    }
    const QStringList llaves = recursosCargados.keys();
    for (auto llave = llaves.crbegin(); llave != llaves.crend(); ++llave)
        if (!excepciones.contains(*llave, Qt::CaseSensitive))
            recursosCargados.remove(*llave);
}

bool Recursos::EnCurso(const QString& ruta) const
{
    const Objeto* presente = recursosCargados.find(ruta.trimmed());
    return presente && EsNulo(*presente);
}

bool Recursos::Adelanta(const QString& ruta) const
{
    return Peticion::Adelanta(ruta.trimmed());
}

} // namespace Quelt
