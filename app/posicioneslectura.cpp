/*
 * Keeps reading positions in numbered slots of the settings table and tells the reader on the play
 * menu what came of each request. The table nests by novel identity, then by slot number, down to
 * a record that carries its own user name and key. The menu's handlers take the typed key, run the
 * guarded operation and pass its result to MuestraNegativa, which also redraws the slots. Loads
 * and redraws look at the table in memory, while saves and deletes go through
 * Preferencias::Cambia, which reads the file again first. Prepara needs the player's menu to exist
 * already, since it connects to it.
 */
#include "app/posicioneslectura.h"

#include "app/lecturasdejadas.h"
#include "app/miniaturaescena.h"
#include "document/modelonovela.h"
#include "platform/engine/log.h"
#include "platform/screens/binder.h"
#include "platform/screens/localization.h"
#include "player/novela.h"
#include "player/reproduccion.h"

namespace {

// These names are part of the stored format: with another name here, positions already saved would
// no longer be found. Preferencias::TablaNueva writes "g" and "v" as well, so both places must
// agree.
const QString clavePartidas = QStringLiteral("g");
const QString claveVersion = QStringLiteral("v");
// This and the next name an entry of each slot's record, not of the whole table.
const QString claveUsuario = QStringLiteral("u");
const QString claveLlave = QStringLiteral("l");

// A stored key that is not a text counts as none, which no typed key opens; a typed key is
// compared exactly, character by character.
bool CoincideLlave(const Quelt::Valor& guardada, const QString& dada)
{
    const QString* texto = guardada.texto();
    return texto && *texto == dada;
}

// The user name a reader has not set is the empty text, and a slot saved without one holds
// none (or a value that is not a text): both are the same reader. Any other name is
// compared exactly.
bool CoincideUsuario(const Quelt::Valor& guardado, const std::optional<QString>& dado)
{
    const QString* texto = guardado.texto();
    const bool guardadoSinNombre = !texto || texto->isEmpty();
    const bool dadoSinNombre = !dado || dado->isEmpty();
    // One side without a name matches only another without a name: nothing stored against an empty
    // text given is a match, "x" stored against nothing given is not. Past this test both values
    // exist, so both can be dereferenced.
    if (guardadoSinNombre || dadoSinNombre)
        return guardadoSinNombre && dadoSinNombre;
    return *texto == *dado;
}

// Both guards must hold. A record that lacks its key entry is opened by no key, whatever the user
// name.
bool AbreRegistro(const Quelt::Tabla& registro, const std::optional<QString>& usuario, const QString& llave)
{
    return CoincideUsuario(registro[claveUsuario], usuario) && CoincideLlave(registro[claveLlave], llave);
}

// Gives null when the table has no positions, when the novel has none, or when a value of another
// kind stands in either place. The result points into preferencias and lasts only as long as that
// table is left unchanged.
const Quelt::Tabla* Ranuras(const Quelt::Tabla& preferencias, const QString& identidad)
{
    const Quelt::Tabla* partidas = preferencias[clavePartidas].tabla();
    return partidas ? (*partidas)[identidad].tabla() : nullptr;
}

const Quelt::Tabla* Registro(const Quelt::Tabla& preferencias, const QString& identidad, qint32 estado)
{
    const Quelt::Tabla* ranuras = Ranuras(preferencias, identidad);
    // Novels are looked up by a text, slots by an integer.
    return ranuras ? (*ranuras)[estado].tabla() : nullptr;
}

// The slot table of a novel, made where it is missing. A value of another kind where a table
// belongs holds no position, so a table takes its place and nothing else is touched.
Quelt::Tabla& RanurasParaGuardar(Quelt::Tabla& preferencias, const QString& identidad)
{
    Quelt::Valor& partidas = preferencias[clavePartidas];
    if (!partidas.tabla())
        partidas = Quelt::Tabla{};
    // Taken only after partidas is surely a table: this reference leads inside it, and replacing
    // partidas later would leave it dangling.
    Quelt::Valor& ranuras = (*partidas.tabla())[identidad];
    if (!ranuras.tabla())
        ranuras = Quelt::Tabla{};
    return *ranuras.tabla();
}

} // namespace

// Holds preferencias by reference, so that object must outlive this one. Any function of entorno
// may be left unset, as each is tested before it is called.
PosicionesLectura::PosicionesLectura(Preferencias& preferencias, Entorno entorno)
    : m_preferencias(preferencias), m_entorno(std::move(entorno))
{
}

void PosicionesLectura::Une(platform::Binder& binder)
{
    binder.setting("usuario", m_usuario);
    // The handlers capture this object, so it must live for as long as the binder can call them.
    // The single argument picks the overload that reads the key from the menu.
    binder.handler(QStringLiteral("GuardaEstado"), [this](int estado) { GuardaEstado(estado); });
    binder.handler(QStringLiteral("CargaEstado"), [this](int estado) { CargaEstado(estado); });
    binder.handler(QStringLiteral("BorraEstado"), [this](int estado) { BorraEstado(estado); });
    binder.handler(QStringLiteral("ConfirmaBorrado"), [this] { ConfirmaBorrado(); });
    binder.handler(QStringLiteral("CancelaBorrado"), [this] { CancelaBorrado(); });
    binder.handler(QStringLiteral("ContinuaNovela"), [this] { ContinuaNovela(); });
}

void PosicionesLectura::Prepara()
{
    Novela* novela = Jugador();
    if (!novela || !novela->Menu())
        return;
    // Each call adds one more connection, so a second Prepara would mark the slots twice per
    // showing. Passing this as the context ends the connection when the object is destroyed.
    connect(novela->Menu(), &Reproduccion::mostrada, this, [this] { MarcaRanuras(); });
}

Novela* PosicionesLectura::Jugador() const
{
    return m_entorno.jugador ? m_entorno.jugador() : nullptr;
}

Reproduccion* PosicionesLectura::Menu() const
{
    // The menu is looked up afresh on each use and not stored, so callers must be ready for null
    // every time.
    Novela* novela = Jugador();
    return novela ? novela->Menu() : nullptr;
}

std::optional<QString> PosicionesLectura::Identidad() const
{
    return m_entorno.identidad ? m_entorno.identidad() : std::nullopt;
}

std::optional<QString> PosicionesLectura::LlaveRanura(qint32 estado) const
{
    Reproduccion* menu = Menu();
    if (!menu)
        return std::nullopt;
    return menu->LlaveRanura(estado);
}

void PosicionesLectura::GuardaEstado(qint32 estado)
{
    // GuardaRanura runs first, as the innermost argument, and NegativaDe then looks for the reason
    // in the table which that save left in memory. A successful save also reaches MuestraNegativa,
    // with ninguna, which replaces the notice of an earlier refusal.
    if (const std::optional<QString> llave = LlaveRanura(estado))
        MuestraNegativa("saved", estado, NegativaDe(GuardaRanura(estado, m_usuario, *llave), estado, *llave));
}

void PosicionesLectura::CargaEstado(qint32 estado)
{
    const std::optional<QString> llave = LlaveRanura(estado);
    if (!llave)
        return;
    const Negativa negativa = Restaura(estado, m_usuario, *llave);
    MuestraNegativa("loaded", estado, negativa);
    // The scene is played only after a complete restore; any refusal ends here with its reason
    // already on the menu.
    if (negativa != Negativa::ninguna)
        return;
    if (Novela* novela = Jugador())
        novela->ReproduceEscena();
}

void PosicionesLectura::BorraEstado(qint32 estado)
{
    Reproduccion* menu = Menu();
    // Only the presence of a key is tested here, not its value. Borra reads the field again when
    // the deletion goes ahead, so the text that counts is the one there at that moment.
    if (!menu || !LlaveRanura(estado))
        return;
    menu->PideConfirmacionBorrado(estado);
    // A screen without the question deletes at once.
    if (!menu->RanuraPorBorrar())
        Borra(estado);
}

void PosicionesLectura::ConfirmaBorrado()
{
    Reproduccion* menu = Menu();
    const std::optional<int> estado = menu ? menu->RanuraPorBorrar() : std::nullopt;
    if (!estado)
        return;
    // The slot number was copied out before the question closes, so the deletion does not depend
    // on what the menu still remembers.
    menu->CierraConfirmacionBorrado();
    Borra(*estado);
}

void PosicionesLectura::CancelaBorrado()
{
    if (Reproduccion* menu = Menu())
        menu->CierraConfirmacionBorrado();
}

void PosicionesLectura::Borra(qint32 estado)
{
    if (const std::optional<QString> llave = LlaveRanura(estado))
        MuestraNegativa("deleted", estado,
                        NegativaDe(BorraRanura(estado, m_usuario, *llave), estado, *llave));
}

void PosicionesLectura::ContinuaNovela()
{
    if (m_entorno.continua)
        m_entorno.continua();
    if (Reproduccion* menu = Menu())
        menu->widget().hide();
}

// The pointer leads into the settings table in memory. Do not keep it across a change or a reload,
// since both replace that table.
const Quelt::Tabla* PosicionesLectura::RanurasNovela() const
{
    const std::optional<QString> identidad = Identidad();
    return identidad ? Ranuras(m_preferencias.Contenido(), *identidad) : nullptr;
}

const Quelt::Tabla* PosicionesLectura::RegistroEstado(qint32 estado) const
{
    const std::optional<QString> identidad = Identidad();
    return identidad ? Registro(m_preferencias.Contenido(), *identidad, estado) : nullptr;
}

bool PosicionesLectura::GuardaEstado(qint32 estado, const std::optional<QString>& usuario,
                                     const QString& llave)
{
    // A refusal and a failed write both come back as false, and nothing is shown on the menu; the
    // one-argument handler is the one that reports.
    return GuardaRanura(estado, usuario, llave) == ResultadoRanura::hecho;
}

bool PosicionesLectura::CargaEstado(qint32 estado, const std::optional<QString>& usuario,
                                    const QString& llave)
{
    // True means that the state was restored. Playing the scene is left to the caller, unlike in
    // the one-argument handler.
    return Restaura(estado, usuario, llave) == Negativa::ninguna;
}

// Works on the table in memory without reading the file, so a position saved meanwhile by another
// instance is seen only once a change or a load has read the file again. The guards come before
// the player is touched, so a refused slot leaves the reading as it was.
PosicionesLectura::Negativa PosicionesLectura::Restaura(qint32 estado, const std::optional<QString>& usuario,
                                                        const QString& llave)
{
    // The numbered marks show in the log how far a load got: one that ends at 2 found slots for
    // the novel but was refused by the slot's own record or guards.
    platform::Log::info(QStringLiteral(">>> 1"));
    // A settings table without its version is read as the version this build writes.
    const qint32 version = m_preferencias.Contenido()[claveVersion].entero().value_or(Preferencias::version);
    if (!RanurasNovela())
        return Negativa::vacia;
    platform::Log::info(QStringLiteral(">>> 2"));
    if (const Negativa negativa = NegativaRanura(estado, usuario, llave); negativa != Negativa::ninguna)
        return negativa;
    platform::Log::info(QStringLiteral(">>> 3"));
    // A record the player cannot read has restored nothing, and says so.
    Novela* novela = Jugador();
    if (!novela)
        return Negativa::ilegible;
    // The record cannot be null here, because NegativaRanura answers ninguna only for a slot that
    // holds one.
    switch (LecturasDejadas::Restaura(*novela, RegistroEstado(estado), version)) {
    case LecturasDejadas::Restauracion::hecha:
        return Negativa::ninguna;
    case LecturasDejadas::Restauracion::escenaAusente:
        return Negativa::escenaAusente;
    case LecturasDejadas::Restauracion::ilegible:
        break;
    }
    return Negativa::ilegible;
}

bool PosicionesLectura::BorraEstado(qint32 estado, const std::optional<QString>& usuario,
                                    const QString& llave)
{
    return BorraRanura(estado, usuario, llave) == ResultadoRanura::hecho;
}

// A save or delete reads the settings file again and changes only its own slot there, so what
// another instance saved meanwhile stays; the guards are those of the slot as it is now.
PosicionesLectura::ResultadoRanura
PosicionesLectura::GuardaRanura(qint32 estado, const std::optional<QString>& usuario, const QString& llave)
{
    const std::optional<QString> identidad = Identidad();
    Novela* novela = Jugador();
    if (!identidad || !novela)
        return ResultadoRanura::rechazado;
    const Documento::ModeloNovela* modelo = m_entorno.modelo ? m_entorno.modelo() : nullptr;
    if (!modelo)
        return ResultadoRanura::rechazado;
    // The record is built before the change begins, so the settings lock is not held while the
    // player is being read.
    Quelt::Tabla registro = LecturasDejadas::Registro(*novela, *modelo);
    // Without a user name an empty value is stored, which CoincideUsuario treats like an empty
    // name.
    registro.Pon(claveUsuario, usuario ? Quelt::Valor(*usuario) : Quelt::Valor());
    registro.Pon(claveLlave, llave);
    return CambiaRanuras([&](Quelt::Tabla& tabla) {
        // Looks in the table handed to the change, not in the one in memory before it. An empty
        // slot takes any name and key; an occupied one is overwritten only under those it was
        // saved with.
        if (const Quelt::Tabla* anterior = Registro(tabla, *identidad, estado);
            anterior && !AbreRegistro(*anterior, usuario, llave))
            return false;
        // The record is moved away here, which works because Cambia runs the change at most once.
        RanurasParaGuardar(tabla, *identidad).Pon(estado, std::move(registro));
        return true;
    });
}

PosicionesLectura::ResultadoRanura
PosicionesLectura::BorraRanura(qint32 estado, const std::optional<QString>& usuario, const QString& llave)
{
    const std::optional<QString> identidad = Identidad();
    if (!identidad)
        return ResultadoRanura::rechazado;
    return CambiaRanuras([&](Quelt::Tabla& tabla) {
        const Quelt::Tabla* registro = Registro(tabla, *identidad, estado);
        // An empty slot is a refusal and not a success, so the menu can say that it held nothing.
        if (!registro || !AbreRegistro(*registro, usuario, llave))
            return false;
        // The lookup above proved that both tables exist, so nothing is created here. The registro
        // pointer must not be used after the removal.
        RanurasParaGuardar(tabla, *identidad).Quita(estado);
        return true;
    });
}

PosicionesLectura::ResultadoRanura PosicionesLectura::CambiaRanuras(const Preferencias::Cambio& cambio)
{
    const platform::Expected<bool> cambiadas = m_preferencias.Cambia(cambio);
    // Three outcomes come back from Cambia: an error when the table could not be written, false
    // when the change itself declined, and true when the file now holds it.
    if (!cambiadas)
        return ResultadoRanura::fallido;
    return *cambiadas ? ResultadoRanura::hecho : ResultadoRanura::rechazado;
}

// Looks the slot up under m_usuario, so it suits only operations that were run with that name, as
// the menu's handlers do.
PosicionesLectura::Negativa PosicionesLectura::NegativaDe(ResultadoRanura resultado, qint32 estado,
                                                          const QString& llave) const
{
    switch (resultado) {
    case ResultadoRanura::hecho:
        return Negativa::ninguna;
    case ResultadoRanura::fallido:
        return Negativa::noEscrita;
    case ResultadoRanura::rechazado:
        break;
    }
    // A change refused reads the file first, so the slot is seen as it was refused.
    return NegativaRanura(estado, m_usuario, llave);
}

PosicionesLectura::Negativa PosicionesLectura::NegativaRanura(qint32 estado,
                                                              const std::optional<QString>& usuario,
                                                              const QString& llave) const
{
    const Quelt::Tabla* registro = RegistroEstado(estado);
    if (!registro)
        return Negativa::vacia;
    // The name is tested before the key, so a slot that differs in both is reported as
    // otroUsuario.
    if (!CoincideUsuario((*registro)[claveUsuario], usuario))
        return Negativa::otroUsuario;
    if (!CoincideLlave((*registro)[claveLlave], llave))
        return Negativa::otraLlave;
    return Negativa::ninguna;
}

void PosicionesLectura::MuestraNegativa(const char* operacion, qint32 estado, Negativa negativa)
{
    // clave names the localized text for the menu and motivo is the wording for the log. Either
    // may be null: no clave means no notice, no motivo means no log line.
    struct Texto {
        const char* clave;
        const char* motivo;
    };
    const Texto texto = [negativa]() -> Texto {
        switch (negativa) {
        case Negativa::ninguna:
            return {nullptr, nullptr};
        case Negativa::vacia:
            return {"SlotHoldsNothing", "it holds no reading position"};
        case Negativa::otroUsuario:
            return {"SlotOtherUser", "it was saved under another user name"};
        case Negativa::otraLlave:
            return {"SlotWrongKey", "its key is another"};
        case Negativa::escenaAusente:
            return {"SlotSceneGone", "the scene it was saved in is no longer in the novel"};
        case Negativa::ilegible:
            return {"SlotUnreadable", "its record cannot be read"};
        case Negativa::noEscrita:
            // The write that failed is logged where it failed.
            return {"SlotNotWritten", nullptr};
        }
        return {nullptr, nullptr};
    }();
    // Loading slot 2 with the wrong key logs "Slot 2 not loaded: its key is another".
    if (texto.motivo)
        platform::Log::info(QStringLiteral("Slot %1 not %2: %3")
                                .arg(estado)
                                .arg(QLatin1String(operacion), QLatin1String(texto.motivo)));
    if (Reproduccion* menu = Menu()) {
        // The menu's line under the slots says whichever reason it is given.
        if (QLabel* linea = menu->LineaAviso(); linea && texto.clave)
            platform::Localization::set_key(*linea, QString::fromLatin1(texto.clave));
        // noEscrito serves for every refusal, since the line's text, set just above, carries the
        // actual reason.
        menu->MuestraAviso(texto.clave ? Reproduccion::Aviso::noEscrito : Reproduccion::Aviso::ninguno);
    }
    // Runs on every outcome, because even a refused save or delete may have read the file again
    // and brought in slots changed by another instance.
    MarcaRanuras();
}

void PosicionesLectura::MarcaRanuras()
{
    Reproduccion* menu = Menu();
    if (!menu)
        return;
    // Raised before any slot is drawn, so pictures requested by earlier passes no longer match and
    // the new requests carry the new number.
    ++m_muestra;
    // Slots count from 1 up to and including CuentaRanuras.
    for (int ranura = 1; ranura <= menu->CuentaRanuras(); ++ranura)
        MuestraRanura(*menu, ranura);
}

void PosicionesLectura::MuestraRanura(Reproduccion& menu, int ranura)
{
    const Quelt::Tabla* registro = RegistroEstado(ranura);
    menu.MarcaRanura(ranura, registro ? Reproduccion::Ranura::ocupada : Reproduccion::Ranura::vacia);
    // An empty slot is given empty content, so that the title and date of a deleted position do
    // not linger.
    menu.MuestraContenido(ranura, registro ? Reproduccion::Contenido{LecturasDejadas::TituloEscena(*registro),
                                                                     LecturasDejadas::Fecha(*registro)}
                                           : Reproduccion::Contenido{});
    const Documento::ModeloNovela* modelo = m_entorno.modelo ? m_entorno.modelo() : nullptr;
    const std::optional<qint32> escena = registro ? (*registro)[QStringLiteral("e")].entero() : std::nullopt;
    const Documento::DatosEscena* datos = modelo && escena ? modelo->DatosDe(*escena) : nullptr;
    // A picture needs the novel's model, an integer scene number in the record, that scene still
    // in the model and an image path for it. Lacking any of these, the slot keeps just its title
    // and date.
    if (!datos || !datos->rutaImagen)
        return;
    // The picture may arrive after the menu was redrawn or went away, so both are checked on
    // arrival: one requested in pass 4 that arrives during pass 5 is dropped, as its slot may hold
    // another position by then.
    MiniaturaEscena::Pide(*datos->rutaImagen, *this,
                          [this, ranura, muestra = m_muestra](const QImage& imagen) {
                              if (Reproduccion* actual = Menu(); actual && muestra == m_muestra)
                                  actual->PoneMiniatura(ranura, imagen);
                          });
}
