#include "quelt/recursos.h"

#include "platform/device/sound_player.h"
#include "platform/widgets/image_element.h"
#include "tests/support/fetch_fixture.h"
#include "tests/support/printers.h"

#include <QtEndian>

using Quelt::Recursos;
using Picture = std::shared_ptr<platform::Picture>;

namespace {

class RecursosTest : public FetchFixture {
protected:
    // Asks the cache for a picture; what arrives goes to `pictures`.
    void load_picture(const QString& ruta, bool forzada = false)
    {
        recursos.CargaImagen(
            ruta, nullptr, [this](const Picture& picture) { pictures.append(picture); }, forzada);
    }

    // Counts callbacks, not successes: a failed load appends a null picture and so ends the wait
    // as well. At least `count` is enough, because several callbacks can run in one frame. False
    // means that they did not arrive in time.
    bool wait_for_pictures(qsizetype count)
    {
        return step_until([&] { return pictures.size() >= count; });
    }

    Recursos recursos;
    // One entry for each callback, in the order they ran; null where the load gave no picture.
    QList<Picture> pictures;
};

} // namespace

TEST_F(RecursosTest, EmptyOrWhiteSpacePathNeverCallsBack)
{
    int calls = 0;
    for (const QString& ruta : {QString(), QString(""), QString("   ")}) {
        recursos.Carga(
            ruta, Recursos::Recurso::texto, [&](const Recursos::Objeto&) { ++calls; }, false);
        load_picture(ruta);
    }
    // Gives a postponed callback the chance to run; without these frames a count of zero could
    // simply mean that the check came too early.
    step_frames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(pictures.isEmpty());
    EXPECT_TRUE(log().isEmpty());
    EXPECT_TRUE(recursos.recursosCargados.isEmpty());
}

TEST_F(RecursosTest, SamePathTwiceInOneFrameGivesOneFetchAndTheSamePicture)
{
    LoopbackServer::Answer slow;
    slow.body = LoopbackServer::png(20, 20);
    // The delay keeps the first fetch open while the second request joins it.
    slow.delay_milliseconds = 50;
    server.route("/slow.png", slow);
    const QString ruta = address("/slow.png");

    load_picture(ruta);
    EXPECT_TRUE(recursos.recursosCargados.contains(ruta)) << "the in-flight mark is set inside the call";
    // The extra blank is dropped before the lookup: this call joins the first fetch, and its
    // "Waiting load" line carries the bare path.
    load_picture(" " + ruta);
    ASSERT_TRUE(wait_for_pictures(2));

    ASSERT_NE(pictures[0], nullptr);
    // Shared pointers compare by address, so this asks for the same object and not just an equal
    // picture.
    EXPECT_EQ(pictures[0], pictures[1]);
    EXPECT_EQ(server.count("/slow.png"), 1);
    EXPECT_EQ(log(),
              (QStringList{"Loading from URI " + ruta, "Waiting load " + ruta, "Loaded file " + ruta}));

    // Now the cache holds it: the callback runs inside the call, with no fetch.
    load_picture(ruta);
    // No frame is stepped between the call and this check, so the callback must already have run.
    ASSERT_EQ(pictures.size(), 3);
    EXPECT_EQ(pictures[2], pictures[0]);
    EXPECT_EQ(server.count("/slow.png"), 1);
}

TEST_F(RecursosTest, FailedFetchLetsTheWaiterGiveUpAndALaterCallFetchAgain)
{
    const QString ruta = address("/missing.png");
    load_picture(ruta);
    load_picture(ruta);
    ASSERT_TRUE(wait_for_pictures(2));
    EXPECT_EQ(pictures, (QList<Picture>{nullptr, nullptr}));
    EXPECT_FALSE(recursos.recursosCargados.contains(ruta));
    ASSERT_EQ(log().size(), 4);
    EXPECT_EQ(log()[1], "Waiting load " + ruta);
    // One line, the reason after the path.
    EXPECT_TRUE(log()[2].startsWith("Failed load " + ruta + ": ")) << log()[2].toStdString();
    EXPECT_GT(log()[2].size(), ("Failed load " + ruta + ": ").size()) << "the error text follows";
    EXPECT_FALSE(log()[2].contains(u'\n'));
    EXPECT_EQ(log()[3], "Failed waited load " + ruta);

    load_picture(ruta);
    ASSERT_TRUE(wait_for_pictures(3));
    EXPECT_EQ(server.count("/missing.png"), 2);
}

struct PictureCase {
    const char* name;
    int width;
    int height;
    int target;       // both target fields; -1 keeps pictures at their own size
    int result_width; // 0: no picture
    int result_height;
    const char* last_line; // followed by the path
};

// The CRC of a PNG chunk (ISO 3309), over its type and data.
quint32 Crc(QByteArrayView bytes)
{
    // PNG's checksum starts from all ones and is inverted at the end; leaving out either step
    // gives a value that readers reject.
    quint32 crc = 0xffffffffU;
    for (const char byte : bytes) {
        // Plain char may be signed. Without the cast a byte such as 0x89 would widen to 0xffffff89
        // and disturb the upper 24 bits.
        crc ^= static_cast<quint8>(byte);
        // Each round shifts out the low bit and folds the polynomial in if that bit was set. 0U -
        // 1 is a mask of all ones and 0U - 0 is zero, so no branch is needed.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320U & (0U - (crc & 1U)));
    }
    return ~crc;
}

// A PNG of the size. Past 4096 pixels a side it is a small picture whose header declares the
// size: enough for anything that reads the header, and no test holds the pixels.
QByteArray Png(int width, int height)
{
    constexpr int largestMade = 4096;
    if (width <= largestMade && height <= largestMade)
        return LoopbackServer::png(width, height);
    QByteArray png = LoopbackServer::png(16, 16);
    // Signature (8), chunk length (4), "IHDR" (4), width (4), height (4), ...
    qToBigEndian<quint32>(static_cast<quint32>(width), png.data() + 16);
    qToBigEndian<quint32>(static_cast<quint32>(height), png.data() + 20);
    // The checksum covers the chunk's type (4 bytes) and its data (13), but not its length field:
    // 17 bytes from offset 12. It is stored right behind them, at 12 + 17 = 29.
    constexpr qsizetype ihdrLength = 4 + 13;
    // Must come after both sizes are written, since they are part of the summed bytes.
    qToBigEndian<quint32>(Crc(QByteArrayView(png).sliced(12, ihdrLength)), png.data() + 12 + ihdrLength);
    return png;
}

// The parameter comes in through WithParamInterface because RecursosTest already brings
// testing::Test; TestWithParam would add it a second time.
class RecursosPictureTest : public RecursosTest, public testing::WithParamInterface<PictureCase> {};

// The sizes sit on both sides of each limit: 8 is refused and 9 taken, 2048 taken and 2049
// refused. A target is the exact size of the result and not a frame to fit into, so 100x50 with
// target 64 becomes 64x64 and loses its proportions, while 40x40 stays as it is.
const PictureCase picture_cases[] = {
    {"eight_wide", 8, 20, -1, 0, 0, "Not an image file "},
    {"eight_high", 20, 8, -1, 0, 0, "Not an image file "},
    {"nine_square", 9, 9, -1, 9, 9, "Loaded file "},
    {"largest", 2048, 2048, -1, 2048, 2048, "Loaded file "},
    {"too_wide", 2049, 100, -1, 0, 0, "Image too large (2049x100 > 2048) "},
    {"too_high", 100, 2049, -1, 0, 0, "Image too large (100x2049 > 2048) "},
    // A photo whose decoded form would pass Qt's limit on one picture's memory.
    {"photo_past_the_decoder_limit", 9000, 9000, -1, 0, 0, "Image too large (9000x9000 > 2048) "},
    {"wide_shrinks", 100, 50, 64, 64, 64, "Loaded file "},
    {"high_shrinks", 50, 100, 64, 64, 64, "Loaded file "},
    {"target_size_stays", 64, 64, 64, 64, 64, "Loaded file "},
    {"small_is_not_enlarged", 40, 40, 64, 40, 40, "Loaded file "},
};

TEST_P(RecursosPictureTest, PicturesAreCheckedAndShrunkOnArrival)
{
    const PictureCase& picture_case = GetParam();
    server.route_ok("/picture.png", Png(picture_case.width, picture_case.height));
    // Both targets are set before the load, as the picture is shrunk when it arrives.
    recursos.anchoMayorTextura = picture_case.target;
    recursos.largoMayorTextura = picture_case.target;
    const QString ruta = address("/picture.png");

    load_picture(ruta);
    ASSERT_TRUE(wait_for_pictures(1));

    EXPECT_EQ(log().last(), picture_case.last_line + ruta);
    // Among the expected lines 'N' begins just "Not an image file ", so the first letter tells
    // whether one such line is due or none.
    EXPECT_EQ(logged_starting("Not an image file "), picture_case.last_line[0] == 'N' ? 1 : 0)
        << "a picture too large is not also reported as no picture";
    // A refused picture reaches the callback as null and leaves no entry, so the path can be asked
    // for again.
    if (picture_case.result_width == 0) {
        EXPECT_EQ(pictures[0], nullptr);
        EXPECT_FALSE(recursos.recursosCargados.contains(ruta));
        return;
    }
    ASSERT_NE(pictures[0], nullptr);
    EXPECT_EQ(pictures[0]->width(), picture_case.result_width);
    EXPECT_EQ(pictures[0]->height(), picture_case.result_height);
    // Read as 0xAARRGGBB this is an opaque pixel. The corner must have the same colour in the
    // shrunk cases, so scaling may not tint it.
    EXPECT_EQ(pictures[0]->visible().pixel(0, 0), 0xff3366cc);
    EXPECT_TRUE(recursos.recursosCargados.contains(ruta));
}

INSTANTIATE_TEST_SUITE_P(Sizes, RecursosPictureTest, testing::ValuesIn(picture_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecursosTest, EachKindTakesOnlyBodiesOfItsKind)
{
    const QString text = write_file("notes.txt", "una nota");
    const QString sound = write_file("tone.wav", LoopbackServer::wav());
    const QString picture = write_file("sea.png", LoopbackServer::png(16, 16));
    struct Case {
        QString ruta;
        Recursos::Recurso recurso;
        qsizetype alternative; // index in Objeto; 0: nothing
        QString line;
    };
    const QList<Case> cases = {
        {text, Recursos::Recurso::texto, 3, "Loaded file " + text},
        {sound, Recursos::Recurso::sonido, 2, "Loaded file " + sound},
        {picture, Recursos::Recurso::imagen, 1, "Loaded file " + picture},
        {picture, Recursos::Recurso::texto, 0, "Not a text file " + picture},
        {text, Recursos::Recurso::sonido, 0, "Not an audio file " + text},
        {sound, Recursos::Recurso::imagen, 0, "Not an image file " + sound},
    };
    for (const Case& load : cases) {
        // A fresh cache for each case: the same paths come back as other kinds, and a shared cache
        // could answer from the entry it already holds.
        Recursos cache;
        // Empty until the callback runs. A refused body also calls back, with alternative 0, so
        // the optional separates "not yet" from "nothing".
        std::optional<Recursos::Objeto> result;
        cache.Carga(
            load.ruta, load.recurso, [&](const Recursos::Objeto& objeto) { result = objeto; }, false);
        ASSERT_TRUE(step_until([&] { return result.has_value(); }));
        EXPECT_EQ(qsizetype(result->index()), load.alternative) << load.line.toStdString();
        EXPECT_EQ(log().last(), load.line);
    }
    // The loop compared just the kind of each result; this load checks that the text itself
    // arrives unchanged.
    Recursos cache;
    std::optional<Recursos::Objeto> result;
    cache.Carga(
        text, Recursos::Recurso::texto, [&](const Recursos::Objeto& objeto) { result = objeto; }, false);
    ASSERT_TRUE(step_until([&] { return result.has_value(); }));
    EXPECT_EQ(std::get<QString>(*result), QStringLiteral("una nota"));
}

TEST_F(RecursosTest, EachKindIsHeldToItsOwnLargestBody)
{
    const platform::FetchLimits standard = platform::ResourceRequest::limits();
    const QByteArray bytes[] = {"una nota", LoopbackServer::wav(), LoopbackServer::png(16, 16)};
    const struct {
        QString ruta;
        Recursos::Recurso recurso;
        qint64 platform::FetchLimits::*limite;
        qsizetype tamanno;
    } cases[] = {
        {write_file("notes.txt", bytes[0]), Recursos::Recurso::texto, &platform::FetchLimits::largest_text,
         bytes[0].size()},
        {write_file("tone.wav", bytes[1]), Recursos::Recurso::sonido, &platform::FetchLimits::largest_sound,
         bytes[1].size()},
        {write_file("sea.png", bytes[2]), Recursos::Recurso::imagen, &platform::FetchLimits::largest_picture,
         bytes[2].size()},
    };
    for (const auto& load : cases) {
        SCOPED_TRACE(load.ruta.toStdString());
        // A byte short for this kind only.
        platform::FetchLimits limits = standard;
        limits.*load.limite = load.tamanno - 1;
        platform::ResourceRequest::set_limits(limits);
        Recursos cache;
        std::optional<Recursos::Objeto> result;
        cache.Carga(
            load.ruta, load.recurso, [&](const Recursos::Objeto& objeto) { result = objeto; }, false);
        ASSERT_TRUE(step_until([&] { return result.has_value(); }));
        platform::ResourceRequest::set_limits(standard);
        EXPECT_EQ(result->index(), 0U);
        EXPECT_TRUE(
            log().last().startsWith(QStringLiteral("Failed load ") + load.ruta + QStringLiteral(": ")));
        EXPECT_TRUE(log().last().endsWith(QStringLiteral("limit of %1 bytes").arg(load.tamanno - 1)))
            << log().last().toStdString();
        EXPECT_FALSE(cache.recursosCargados.contains(load.ruta));
    }
}

TEST_F(RecursosTest, CleaningWithExceptionsWhileAFetchIsInFlight)
{
    server.route_ok("/a.png", LoopbackServer::png(10, 10));
    server.route_ok("/b.png", LoopbackServer::png(10, 10));
    route_held("/c.png", LoopbackServer::png(10, 10));
    const QString a = address("/a.png"), b = address("/b.png"), c = address("/c.png");
    load_picture(a);
    load_picture(b);
    ASSERT_TRUE(wait_for_pictures(2));
    load_picture(c);
    load_picture(c);
    ASSERT_TRUE(step_until([&] { return server.held_count() == 1; }));
    EXPECT_EQ(recursos.recursosCargados.keys(), (QStringList{a, b, c}));

    recursos.Limpia({a});
    EXPECT_EQ(recursos.recursosCargados.keys(), (QStringList{a}));
    ASSERT_TRUE(wait_for_pictures(3));
    EXPECT_EQ(pictures[2], nullptr) << "the waiter gives up";
    EXPECT_EQ(log().last(), "Failed waited load " + c);

    server.release();
    ASSERT_TRUE(wait_for_pictures(4));
    EXPECT_NE(pictures[3], nullptr) << "the fetch still hands its picture to its caller";
    EXPECT_EQ(recursos.recursosCargados.keys(), (QStringList{a})) << "but keeps nothing the cache let go";
    load_picture(c);
    ASSERT_TRUE(step_until([&] { return server.held_count() == 1; })) << "a later call fetches again";
    server.release();
    ASSERT_TRUE(wait_for_pictures(5));
    EXPECT_EQ(recursos.recursosCargados.keys(), (QStringList{a, c}));

    recursos.Limpia();
    EXPECT_TRUE(recursos.recursosCargados.isEmpty());
}

TEST_F(RecursosTest, CleaningKeepsExactPathsOnly)
{
    for (const char* name : {"a.png", "b.png", "A.png"}) {
        const QString path = write_file(name, LoopbackServer::png(10, 10));
        load_picture(path);
    }
    ASSERT_TRUE(wait_for_pictures(3));
    // Exceptions are matched letter by letter. "b.png " with its blank does not save b.png,
    // although a load drops such blanks, and "a.png" does not cover "A.png". A name that is not in
    // the cache does no harm.
    recursos.Limpia({folder.filePath("a.png"), folder.filePath("b.png "), "unknown"});
    EXPECT_EQ(recursos.recursosCargados.keys(), (QStringList{folder.filePath("a.png")}));
}

TEST_F(RecursosTest, PictureGoesIntoTheImageElementThatStillExists)
{
    server.route_ok("/sea.png", LoopbackServer::png(30, 20));
    server.route_ok("/not-a-picture", "hello");
    platform::ImageElement shown;
    auto* gone = new platform::ImageElement;
    recursos.CargaImagen(
        address("/sea.png"), &shown, [this](const Picture& picture) { pictures.append(picture); }, false);
    recursos.CargaImagen(
        address("/sea.png"), gone, [this](const Picture& picture) { pictures.append(picture); }, false);
    // Deleted before a frame is stepped, so the picture arrives after its element is gone. The
    // callback must run all the same, which is why two pictures are awaited.
    delete gone;
    ASSERT_TRUE(wait_for_pictures(2));
    ASSERT_NE(shown.display_image(), nullptr);
    EXPECT_EQ(shown.display_image()->picture, pictures[0]);
    EXPECT_EQ(shown.display_image()->rect, QRectF(0, 0, 30, 20));

    recursos.CargaImagen(
        address("/not-a-picture"), &shown, [this](const Picture& picture) { pictures.append(picture); },
        false);
    ASSERT_TRUE(wait_for_pictures(3));
    EXPECT_EQ(shown.display_image(), nullptr) << "no picture clears the element";
}

TEST_F(RecursosTest, SoundGoesIntoThePlayerAndStarts)
{
    server.route_ok("/tone.wav", LoopbackServer::wav());
    platform::SoundPlayer player;
    // Two layers: the optional tells whether the callback ran, the pointer inside whether there
    // was a sound. Both are checked before use.
    std::optional<std::shared_ptr<platform::Sound>> arrived;
    recursos.CargaSonido(
        address("/tone.wav"), &player, true, 0, true,
        [&](const std::shared_ptr<platform::Sound>& sound) { arrived = sound; }, false);
    ASSERT_TRUE(step_until([&] { return arrived.has_value(); }));
    ASSERT_NE(*arrived, nullptr);
    EXPECT_EQ(player.sound(), *arrived);
    EXPECT_TRUE(player.loop());
    EXPECT_EQ(player.state(), platform::SoundPlayer::State::playing);
}

TEST_F(RecursosTest, CacheGoneBeforeItsFetchEndsStillCallsBack)
{
    route_held("/late.png", LoopbackServer::png(10, 10));
    bool called = false;
    {
        // The inner scope destroys the cache while the server still holds the answer.
        Recursos brief;
        brief.CargaImagen(
            address("/late.png"), nullptr, [&](const Picture& picture) { called = picture == nullptr; },
            false);
        ASSERT_TRUE(step_until([&] { return server.held_count() == 1; }));
    }
    server.release();
    // `called` becomes true just for a null picture, so the wait also checks that a load without
    // its cache delivers nothing.
    ASSERT_TRUE(step_until([&] { return called; }));
    // The load gave its slot back even though the cache that began it no longer exists.
    EXPECT_EQ(Quelt::Archivos::cargasSimultaneas, 0);
}

TEST_F(RecursosTest, ForcedLoadsShareTheLimitWithCargaRed)
{
    route_held("/held.png", LoopbackServer::png(10, 10));
    // Four held loads fill every slot, so the next ordinary load is queued.
    for (int index = 0; index < 4; ++index)
        Quelt::Archivos::CargaRed(
            address("/held.png"), [](auto) {}, false);
    load_picture(address("/other.png"));
    EXPECT_EQ(log().last(), "Queued load " + address("/other.png"));
    load_picture(address("/forced.png"), true);
    // The forced load skips the queue but is still counted: 4 + 1 = 5, one above the limit.
    EXPECT_EQ(Quelt::Archivos::cargasSimultaneas, 5);
    // All four must have reached the server before the release, which then frees their slots.
    ASSERT_TRUE(step_until([&] { return server.held_count() == 4; }));
    server.release();
    ASSERT_TRUE(wait_for_pictures(2));
    // The queued load was started once, after a slot came free.
    EXPECT_EQ(logged("Loading from URI " + address("/other.png")), 1);
}

// A picture that comes into view is raised past the pictures asked for before it: the next
// slot that frees is its.
TEST_F(RecursosTest, ARaisedFetchTakesTheNextFreeSlot)
{
    route_held("/held.png", LoopbackServer::png(10, 10));
    for (int index = 0; index < 4; ++index)
        Quelt::Archivos::CargaRed(
            address("/held.png"), [](auto) {}, false);
    const QString a = address("/a.png"), b = address("/b.png"), c = address("/c.png");
    for (const QString& ruta : {a, b, c}) {
        server.route_ok(ruta.mid(ruta.lastIndexOf('/')).toUtf8(), LoopbackServer::png(10, 10));
        load_picture(ruta);
    }
    EXPECT_EQ(logged_starting("Queued load "), 3);
    EXPECT_TRUE(recursos.Adelanta(" " + c + " "));
    EXPECT_FALSE(recursos.Adelanta(address("/none.png"))) << "nothing waits for it";
    ASSERT_TRUE(step_until([&] { return server.held_count() == 4; }));

    server.release(1);
    ASSERT_TRUE(
        step_until([&] { return logged_starting("Loading from URI " + a.left(a.lastIndexOf('/'))) > 4; }));
    EXPECT_EQ(logged("Loading from URI " + c), 1);
    EXPECT_EQ(logged("Loading from URI " + a), 0) << "the slot went to the raised fetch";

    server.release();
    ASSERT_TRUE(wait_for_pictures(3));
    QStringList loading;
    for (const QString& line : log())
        if (line.startsWith("Loading from URI ") && !line.endsWith("/held.png"))
            loading << line.mid(QStringLiteral("Loading from URI ").size());
    EXPECT_EQ(loading, (QStringList{c, a, b}));
}
