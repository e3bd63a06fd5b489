#include "app/novelasvisuales.h"
#include "editor/editornovela.h"
#include "platform/binder.h"
#include "platform/log.h"
#include "platform/sound_player.h"
#include "player/novela.h"
#include "player/reproduccion.h"

namespace {

const QString clavePartidas = QStringLiteral("g");
const QString claveVersion = QStringLiteral("v");
const QString claveUsuario = QStringLiteral("u");
const QString claveLlave = QStringLiteral("l");

// A stored guard that is not a text counts as none; none matches only none, never the
// empty text.
bool Coincide(const Quelt::Valor& guardado, const std::optional<QString>& dado)
{
    const QString* texto = guardado.texto();
    if (!texto || !dado)
        return !texto && !dado;
    return *texto == *dado;
}

bool AbreRegistro(const Quelt::Tabla& registro, const std::optional<QString>& usuario, const QString& llave)
{
    return Coincide(registro[claveUsuario], usuario) && Coincide(registro[claveLlave], llave);
}

} // namespace

void NovelasVisuales::OfreceManejadoresEstados(platform::Binder& binder)
{
    binder.handler(QStringLiteral("GuardaEstado"), [this](int estado) { GuardaEstado(estado); });
    binder.handler(QStringLiteral("CargaEstado"), [this](int estado) { CargaEstado(estado); });
    binder.handler(QStringLiteral("BorraEstado"), [this](int estado) { BorraEstado(estado); });
    binder.handler(QStringLiteral("ContinuaNovela"), [this] { ContinuaNovela(); });
}

void NovelasVisuales::PreparaEstados()
{
    if (!novela || !novela->reproduccion)
        return;
    connect(novela->reproduccion, &Reproduccion::mostrada, this, [this] { MarcaRanuras(); });
}

std::optional<QString> NovelasVisuales::LlaveRanura(qint32 estado) const
{
    if (!novela || !novela->reproduccion)
        return std::nullopt;
    const std::vector<QLineEdit*>& claves = novela->reproduccion->clavesGuardado;
    if (estado < 1 || size_t(estado) > claves.size() || !claves[size_t(estado - 1)])
        return std::nullopt;
    return claves[size_t(estado - 1)]->text();
}

void NovelasVisuales::GuardaEstado(qint32 estado)
{
    if (const std::optional<QString> llave = LlaveRanura(estado)) {
        GuardaEstado(estado, usuario, *llave);
        MarcaRanuras();
    }
}

void NovelasVisuales::CargaEstado(qint32 estado)
{
    const std::optional<QString> llave = LlaveRanura(estado);
    if (llave && CargaEstado(estado, usuario, *llave) && novela)
        novela->ReproduceEscena();
}

void NovelasVisuales::BorraEstado(qint32 estado)
{
    if (const std::optional<QString> llave = LlaveRanura(estado)) {
        BorraEstado(estado, usuario, *llave);
        MarcaRanuras();
    }
}

void NovelasVisuales::ContinuaNovela()
{
    if (reproductorSonido)
        reproductorSonido->unpause();
    if (novela && novela->reproduccion)
        novela->reproduccion->widget().hide();
}

const Quelt::Tabla* NovelasVisuales::RanurasNovela() const
{
    if (!tablaPreferencias || !editor)
        return nullptr;
    const Quelt::Tabla* partidas = (*tablaPreferencias)[clavePartidas].tabla();
    return partidas ? (*partidas)[editor->identidad].tabla() : nullptr;
}

Quelt::Tabla& NovelasVisuales::RanurasNovelaParaGuardar()
{
    // A settings table is there from start-up on; a value of another kind where a table
    // belongs holds no position, so a table takes its place and nothing else is touched.
    if (!tablaPreferencias)
        tablaPreferencias =
            Quelt::Tabla{{claveVersion, versionPreferencias}, {clavePartidas, Quelt::Tabla{}}};
    Quelt::Valor& partidas = (*tablaPreferencias)[clavePartidas];
    if (!partidas.tabla())
        partidas = Quelt::Tabla{};
    Quelt::Valor& ranuras = (*partidas.tabla())[editor->identidad];
    if (!ranuras.tabla())
        ranuras = Quelt::Tabla{};
    return *ranuras.tabla();
}

const Quelt::Tabla* NovelasVisuales::RegistroEstado(qint32 estado) const
{
    const Quelt::Tabla* ranuras = RanurasNovela();
    return ranuras ? (*ranuras)[estado].tabla() : nullptr;
}

bool NovelasVisuales::GuardaEstado(qint32 estado, const std::optional<QString>& usuario, const QString& llave)
{
    if (!editor || !novela)
        return false;
    if (const Quelt::Tabla* anterior = RegistroEstado(estado);
        anterior && !AbreRegistro(*anterior, usuario, llave))
        return false;
    Quelt::Tabla registro = novela->TomaDatos();
    registro.Pon(claveUsuario, usuario ? Quelt::Valor(*usuario) : Quelt::Valor());
    registro.Pon(claveLlave, llave);
    RanurasNovelaParaGuardar().Pon(estado, std::move(registro));
    return GuardaConfiguracion().has_value();
}

bool NovelasVisuales::CargaEstado(qint32 estado, const std::optional<QString>& usuario, const QString& llave)
{
    platform::Log::info(QStringLiteral(">>> 1"));
    // A settings table without its version is read as the version this build writes.
    const qint32 version = tablaPreferencias
                               ? (*tablaPreferencias)[claveVersion].entero().value_or(versionPreferencias)
                               : versionPreferencias;
    if (!RanurasNovela())
        return false;
    platform::Log::info(QStringLiteral(">>> 2"));
    const Quelt::Tabla* registro = RegistroEstado(estado);
    if (!registro || !AbreRegistro(*registro, usuario, llave))
        return false;
    platform::Log::info(QStringLiteral(">>> 3"));
    // A record the player cannot read has restored nothing, and says so.
    return novela && novela->PoneDatos(registro, version);
}

bool NovelasVisuales::BorraEstado(qint32 estado, const std::optional<QString>& usuario, const QString& llave)
{
    const Quelt::Tabla* registro = RegistroEstado(estado);
    if (!registro || !AbreRegistro(*registro, usuario, llave))
        return false;
    RanurasNovelaParaGuardar().Quita(estado);
    return GuardaConfiguracion().has_value();
}

void NovelasVisuales::MarcaRanuras()
{
    if (!novela || !novela->reproduccion)
        return;
    Reproduccion& menu = *novela->reproduccion;
    for (int ranura = 1; ranura <= int(menu.clavesGuardado.size()); ++ranura)
        menu.MarcaRanura(ranura, RegistroEstado(ranura) ? Reproduccion::Ranura::ocupada
                                                        : Reproduccion::Ranura::vacia);
}
