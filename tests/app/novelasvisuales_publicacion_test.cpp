// Publishing from the publication panel against the loopback publishing service and the
// loopback Dropbox: the package request, the upload, the completion notice, every failure
// the panel reports, and cancelling.
#include "app/publicacion.h"
#include "document/subidanovela.h"
#include "platform/cloud/cloud_storage.h"
#include "tests/app/pantalla.h"
#include "tests/support/dropbox_fake.h"
#include "tests/support/frames.h"
#include "tests/support/loopback_server.h"
#include "tests/support/printers.h"
#include "tests/support/publishing_service_fake.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <utility>

using Reply = PublishingServiceFake::Reply;

namespace {

// Both the configuration and the Dropbox fake get this value, and TearDown searches the log and
// the status label for it after each test. It has to stay a text that nothing else would print, or
// that search would fail without cause.
const QByteArray token = "sl.publisher-secret-4e1b";
// Compared letter by letter with what the labels show, so a change of wording in the panel has to
// be made here too.
const QString falloRed = QStringLiteral("Failed! Check your network connection and try again.");
const QString emailInvalido = QStringLiteral("Failed! Enter a valid email address.");

// How a service written in the usual way reads a query value: "+" is a space, then the
// percent escapes are decoded as UTF-8.
QString LeidoPorElServicio(const QByteArray& destino, const QByteArray& parametro)
{
    // Without a "?" indexOf gives -1, so mid starts at 0 and the whole target is read as the
    // query.
    const QByteArray consulta = destino.mid(destino.indexOf('?') + 1);
    for (QByteArray par : consulta.split('&')) {
        // The first "=" ends the name, so a later one stays in the value: "em=a=b" gives the name
        // "em" and the value "a=b".
        const qsizetype igual = par.indexOf('=');
        if (par.left(igual) != parametro)
            continue;
        QByteArray valor = par.mid(igual + 1);
        // This has to come before the percent escapes are decoded. "a+b%2Bc" becomes "a b%2Bc" and
        // then "a b+c"; the other way round the escaped plus would turn into a space as well.
        valor.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(valor));
    }
    // A text of its own, so that a missing parameter is told apart from one sent with an empty
    // value.
    return QStringLiteral("<absent>");
}

// Ties the real main screen to two loopback servers and a package on disk. A test usually opens
// the panel with AbreConEmail, tells servicio what to answer, calls Sube, then steps frames until
// terminadas or the notices show that the attempt is over. What the panel showed on the way is
// left in estados and sueno.
class PublicacionTest : public Pantalla {
protected:
    void SetUp() override
    {
        // Comes first, as the lines below already use configuracion and datos.
        Pantalla::SetUp();
        dropbox.accept_token(token);
        ASSERT_TRUE(configuracion.set(QStringLiteral("servidor"), servicio.address().toString()));
        // The API and the content addresses both lead to the one fake, so the whole Dropbox
        // traffic stays on loopback.
        ASSERT_TRUE(configuracion.set(QStringLiteral("dropboxApi"), dropbox.address().toString()));
        ASSERT_TRUE(configuracion.set(QStringLiteral("dropboxContent"), dropbox.address().toString()));
        ASSERT_TRUE(configuracion.set(QStringLiteral("dropboxToken"), QString::fromLatin1(token)));
        auto& nube = platform::CloudStorage::main();
        // Configured before its settings are read, so the copy below starts from the configured
        // values and changes just five of them.
        nube.configure(configuracion);
        // Small pieces and no pause between reports, so that a small package reports often.
        platform::CloudStorageSettings ajustes = nube.settings();
        // The package made below is 64 KiB, four times this limit, so it goes up through an upload
        // session. The tests that fail or stall a session call depend on that; raising the limit
        // above the package's size would leave them waiting for a call that is not made.
        ajustes.single_upload_limit = 16 * 1024;
        ajustes.chunk_size = 16 * 1024;
        ajustes.progress_interval_milliseconds = 0;
        ajustes.back_off_milliseconds = 20;
        ajustes.transfer_timeout_milliseconds = 5000;
        nube.set_settings(ajustes);
        paquete = datos.filePath(QStringLiteral("book.kolmax"));
        QFile archivo(paquete);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        // The pattern repeats after 251 bytes, which does not divide the 16 KiB piece: 16384
        // leaves 69, so the second piece starts with 69 * 7 % 251 = 232 where the first starts
        // with 0. Pieces swapped or sent twice therefore give other bytes. The file is closed when
        // archivo goes out of scope at the end of SetUp.
        for (int indice = 0; indice < 64 * 1024; ++indice)
            bytes.append(static_cast<char>(indice * 7 % 251));
        archivo.write(bytes);
    }

    void TearDown() override
    {
        // Checked here rather than in one test, so each scenario of this fixture, failed uploads
        // included, also proves that the token stays out of the log.
        const QString log = platform::Log::messages().join(QLatin1Char('\n'));
        EXPECT_FALSE(log.contains(QString::fromLatin1(token))) << log.toStdString();
        // A SetUp that stopped early may leave no screen or no panel, and Publica() would then
        // dereference null. The label has to be read before the base's TearDown runs.
        if (NovelasVisuales::_ && Control().publicacion) {
            EXPECT_FALSE(Publica().textoSubida->text().contains(QString::fromLatin1(token)));
        }
        Pantalla::TearDown();
        // main() is shared by the whole process, so the loopback addresses, the token and the tiny
        // pieces are put back to the standard ones for the tests that follow.
        platform::CloudStorage::main().configure(platform::Configuration::standard());
        platform::CloudStorage::main().set_settings({});
    }

    Publicacion& Publica() const { return *Control().publicacion; }

    // The application section with an address typed, as the package has just been written.
    void Escribe(const QString& email)
    {
        // The keys below add to what the field holds, so an address from an earlier round has to
        // go first.
        Publica().email->clear();
        // Key by key as a keyboard types them, letters beyond ASCII too.
        for (const QChar caracter : email)
            QTest::sendKeyEvent(QTest::Click, Publica().email, Qt::Key_unknown, QString(caracter),
                                Qt::NoModifier);
        // Fails if the field drops or changes a typed character. An ASSERT in a helper ends the
        // helper and not the test that called it, so the test goes on after a failure here.
        ASSERT_EQ(Publica().email->text(), email);
    }

    // Takes the author's way through the buttons, which leaves the screen in the editor. Tests
    // that need scenes therefore call it first, add them, and then open the panel again.
    void AbrePanel()
    {
        Carga();
        Pulsa(QStringLiteral("botonEditar"));
        Pulsa(QStringLiteral("menuNovelaBoton"));
        Pulsa(QStringLiteral("menuPublicar"));
        ASSERT_TRUE(Visible(&Publica().widget()));
    }

    // Goes straight to the address section, skipping the form and the file panel. Sube then hands
    // over the package that SetUp wrote.
    void AbreConEmail(const QString& email)
    {
        AbrePanel();
        Publica().MuestraAplicacion();
        Escribe(email);
    }

    // What the file panel does once the package is accepted for upload; every status text
    // as the label shows it, with whether the screen might sleep at that moment.
    void Sube()
    {
        // The connections below are made after this call, so on the first attempt a text shown
        // during the call itself is missing from estados. Tests whose failure comes at once read
        // the label instead.
        Control().Partes().publicador.SubePaquete(paquete);
        const SubidaNovela* subida = Control().Partes().publicador.Subida();
        ASSERT_NE(subida, nullptr);
        // Sets the flag and gives its former value, so the connections are made on the first call
        // alone. Made again on a second call, they would count one ending twice, and tests that
        // call Sube in a loop compare terminadas with the number of attempts. This relies on
        // Subida() giving the same object for each attempt.
        if (std::exchange(escuchando, true))
            return;
        // Reads the label and not the upload, so what is recorded is what the author sees at that
        // moment. One entry goes to each list, which keeps estados[i] and sueno[i] a pair.
        QObject::connect(subida, &SubidaNovela::estadoCambiado, subida, [this] {
            estados << Publica().textoSubida->text();
            sueno << platform::ScreenService::sleep_allowed();
        });
        QObject::connect(subida, &SubidaNovela::terminada, subida, [this] { ++terminadas; });
    }

    // isHidden looks at the widget's own flag, whereas isVisible would also need its parents to be
    // shown. A control inside the closed panel can thus count as visible here, which the
    // cancelling tests use; to ask whether the panel is open, pass the panel itself. Null counts
    // as not visible.
    bool Visible(QWidget* widget) const { return widget && !widget->isHidden(); }

    // Members, so both servers exist before SetUp asks for their addresses and last until after
    // TearDown.
    PublishingServiceFake servicio;
    DropboxFake dropbox;
    QString paquete;
    QByteArray bytes;
    QStringList estados;
    QList<bool> sueno;
    // Counts endings over the whole test, good or bad, and is not set back between attempts.
    int terminadas = 0;
    bool escuchando = false;
};

TEST_F(PublicacionTest, PackageGoesFromTheFormToDropboxAndTheServiceHearsOfIt)
{
    AbreConEmail(QStringLiteral("ana@example.com"));
    servicio.answer(Reply::created, QStringLiteral("pkg-0042.kolmax"), 200);
    Sube();

    // Waiting for the service: the panel is held on the upload section.
    EXPECT_TRUE(Visible(Publica().subida));
    EXPECT_TRUE(Visible(Publica().cerrarSubida));
    EXPECT_FALSE(Visible(Publica().aceptarSubida));
    // This control does nothing while the service's answer is awaited; cerrarSubida is the one
    // that cancels.
    Pulsa(QStringLiteral("cerrarPublicacion"));
    EXPECT_TRUE(Visible(&Publica().widget()));

    // The end of the upload and the notice to the service are waited for apart, since the first
    // does not show that the second has arrived.
    ASSERT_TRUE(step_until([this] { return terminadas > 0; }));
    ASSERT_TRUE(step_until([this] { return servicio.notices().size() == 1; }));

    ASSERT_EQ(servicio.package_requests().size(), 1);
    const QUrlQuery peticion = servicio.package_requests().front();
    const QList<QPair<QString, QString>> esperados = {
        {"f", "s"}, {"am", "dropbox"}, {"em", "ana@example.com"}, {"ap", "co.quelt.kolma"}, {"vs", "1000"}};
    // Lists are compared, so the order of the parameters counts and one parameter too many fails
    // as well.
    EXPECT_EQ(peticion.queryItems(QUrl::FullyDecoded), esperados);
    EXPECT_EQ(servicio.notices().front().queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{{"f", "s"}, {"nb", "pkg-0042.kolmax"}}));
    EXPECT_EQ(dropbox.file(QStringLiteral("/pkg-0042.kolmax")), bytes);

    // The path first, then the path with each percentage, rising to a hundred, and the name
    // the service gave; the screen stays lit from just after the path is shown until the
    // upload ends.
    ASSERT_GE(estados.size(), 4) << estados.join(u'|').toStdString();
    EXPECT_EQ(estados.front(), paquete);
    // Leaves out the first and the last text, which are compared on their own: of five texts it
    // looks at 1, 2 and 3.
    for (qsizetype indice = 1; indice + 1 < estados.size(); ++indice)
        EXPECT_TRUE(estados[indice].startsWith(paquete + QStringLiteral(" (")))
            << estados[indice].toStdString();
    EXPECT_EQ(estados[estados.size() - 2], paquete + QStringLiteral(" (100%)"));
    EXPECT_EQ(estados.back(), QStringLiteral("Done! The package was uploaded as pkg-0042.kolmax."));
    // The first entry is skipped because the path is shown before the screen is held awake. The
    // last is included, so sleep is still barred while the "Done!" text appears and is allowed
    // again just after it, as the next line checks. Parentheses matter here: braces would make a
    // list of two values.
    EXPECT_EQ(sueno.mid(1), QList<bool>(estados.size() - 1, false));
    EXPECT_TRUE(platform::ScreenService::sleep_allowed());

    const QStringList log = platform::Log::messages();
    EXPECT_TRUE(log.contains(QStringLiteral("Uploading to Dropbox ") + paquete +
                             QStringLiteral(" to /pkg-0042.kolmax")));
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& linea) {
        return linea.startsWith(QStringLiteral("Uploaded to Dropbox {")) && linea.contains("pkg-0042.kolmax");
    })) << log.join(u'\n').toStdString();

    // Uploaded: the accept control takes the place of the close control and lets the panel go.
    EXPECT_FALSE(Visible(Publica().cerrarSubida));
    EXPECT_TRUE(Visible(Publica().aceptarSubida));
    Pulsa(QStringLiteral("aceptarSubida"));
    EXPECT_FALSE(Visible(&Publica().widget()));
}

// Joins the two halves that the other tests take apart: the file panel writes the package and
// later offers it for upload, with no help from Sube.
TEST_F(PublicacionTest, FromTheFormThroughTheFilePanelToTheUploadedPackage)
{
    AbrePanel();
    servicio.answer(Reply::created, QStringLiteral("pkg-from-form.kolmax"));
    QTest::keyClicks(Publica().titulo, QStringLiteral("Sea"));
    QTest::keyClicks(Publica().autor, QStringLiteral("Ana"));
    QTest::keyClicks(Publica().version, QStringLiteral("2"));
    const QString escrito = datos.filePath(QStringLiteral("sea"));
    // Packaging: the file panel writes the package, typed without its extension.
    Pulsa(QStringLiteral("publicacionEmpaquetar"));
    auto* ruta = Objeto<QLineEdit>(QStringLiteral("rutaArchivo"));
    ASSERT_NE(ruta, nullptr);
    // The field may already hold a proposed path, and typed keys would be added to it.
    ruta->clear();
    QTest::keyClicks(ruta, escrito);
    Pulsa(QStringLiteral("aceptarArchivo"));
    ASSERT_TRUE(Visible(Publica().aplicacion));
    QFile paqueteEscrito(escrito + QStringLiteral(".kolmax"));
    ASSERT_TRUE(paqueteEscrito.open(QIODevice::ReadOnly));
    // Read before the upload starts, so the comparison below is with the package as the file panel
    // wrote it.
    const QByteArray bytesEscritos = paqueteEscrito.readAll();

    // Uploading: the address, then the file panel offers the package just written.
    Escribe(QStringLiteral("ana@example.com"));
    Paso();
    Pulsa(QStringLiteral("aceptarAplicacion"));
    ASSERT_TRUE(Visible(Objeto(QStringLiteral("archivo"))));
    // The file panel keeps one path field for writing and for uploading, so the pointer found
    // earlier serves again. The extension that was not typed has been added to the path.
    EXPECT_EQ(ruta->text(), escrito + QStringLiteral(".kolmax"));
    Pulsa(QStringLiteral("aceptarArchivo"));
    EXPECT_FALSE(Visible(Objeto(QStringLiteral("archivo"))));
    EXPECT_TRUE(Visible(Publica().subida));
    // Sube is not used here, so nothing counts terminadas; the notice marks the end.
    ASSERT_TRUE(step_until([this] { return servicio.notices().size() == 1; }));
    EXPECT_EQ(dropbox.file(QStringLiteral("/pkg-from-form.kolmax")), bytesEscritos);
    EXPECT_EQ(Publica().textoSubida->text(),
              QStringLiteral("Done! The package was uploaded as pkg-from-form.kolmax."));
    EXPECT_TRUE(Visible(Publica().aceptarSubida));
}

TEST_F(PublicacionTest, FilesFromOutsideTheNovelsFolderAreListedAndNothingGoesUntilTheAuthorAgrees)
{
    const QTemporaryDir fuera;
    // The panel's list is compared as text, and a temporary folder may be reached through a
    // symbolic link. The canonical path is the form in which the files are listed.
    const QString mar = QDir(fuera.path()).canonicalPath() + QStringLiteral("/sea.png");
    const QString olas = QDir(fuera.path()).canonicalPath() + QStringLiteral("/waves.wav");
    const QString dentro = datos.filePath(QStringLiteral("harbour.png"));
    // Each QFile lives for one round and is closed at its end, so the pictures and the sound are
    // complete on disk before a scene takes them.
    for (const auto& [ruta, contenido] :
         {std::pair{mar, LoopbackServer::png(8, 8)}, std::pair{olas, LoopbackServer::wav(20)},
          std::pair{dentro, LoopbackServer::png(4, 4)}}) {
        QFile archivo(ruta);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write(contenido);
    }
    AbrePanel();
    // This scene's picture lies in the novel's folder and must not appear in the list, although it
    // goes into the package with the others.
    Escena* puerto = CreaConTitulo(QStringLiteral("Harbour"));
    puerto->PoneImagen(dentro);
    Escena* playa = CreaConTitulo(QStringLiteral("Beach"), {700, 300});
    playa->PoneImagen(mar);
    playa->PoneSonido(olas);
    Pulsa(QStringLiteral("menuNovelaBoton"));
    Pulsa(QStringLiteral("menuPublicar"));
    Publica().MuestraInformacion();
    // Set before the question is even asked, so a request sent in spite of the cancelling would
    // get a good answer and show up in the checks below.
    servicio.answer(Reply::created, QStringLiteral("pkg-outside.kolmax"));
    QTest::keyClicks(Publica().titulo, QStringLiteral("Sea"));
    const QString escrito = datos.filePath(QStringLiteral("sea.kolmax"));

    // Asked, then cancelled: back on the form, with nothing packaged, asked or sent.
    QTest::mouseClick(Objeto<QPushButton>(QStringLiteral("publicacionEmpaquetar")), Qt::LeftButton);
    ASSERT_TRUE(Visible(Publica().afuera));
    EXPECT_FALSE(Visible(Objeto(QStringLiteral("archivo"))));
    // One path to a line, the picture before the sound of the same scene, with no line end after
    // the last.
    EXPECT_EQ(Publica().archivosAfuera->text(), mar + u'\n' + olas);
    EXPECT_EQ(
        Objeto<QLabel>(QStringLiteral("publicacionAfueraTexto"))->text(),
        QStringLiteral("These files lie outside the novel's folder. The package will take them and send "
                       "them to the publisher:"));
    QTest::mouseClick(Objeto<QPushButton>(QStringLiteral("cancelarAfuera")), Qt::LeftButton);
    EXPECT_TRUE(Visible(Publica().informacion));
    EXPECT_FALSE(Visible(Publica().afuera));
    // Gives a file panel that opens late the time to appear; checked at once, its absence would
    // prove little.
    step_frames(5);
    EXPECT_FALSE(Visible(Objeto(QStringLiteral("archivo"))));
    EXPECT_FALSE(QFile::exists(escrito));
    EXPECT_TRUE(servicio.package_requests().empty());
    EXPECT_FALSE(dropbox.file(QStringLiteral("/pkg-outside.kolmax")));

    // Asked again and agreed: the package is written and goes on to the publisher.
    QTest::mouseClick(Objeto<QPushButton>(QStringLiteral("publicacionEmpaquetar")), Qt::LeftButton);
    ASSERT_TRUE(Visible(Publica().afuera));
    QTest::mouseClick(Objeto<QPushButton>(QStringLiteral("aceptarAfuera")), Qt::LeftButton);
    ASSERT_TRUE(Visible(Objeto(QStringLiteral("archivo"))));
    auto* ruta = Objeto<QLineEdit>(QStringLiteral("rutaArchivo"));
    ASSERT_NE(ruta, nullptr);
    ruta->clear();
    QTest::keyClicks(ruta, escrito);
    QTest::mouseClick(Objeto<QPushButton>(QStringLiteral("aceptarArchivo")), Qt::LeftButton);
    ASSERT_TRUE(Visible(Publica().aplicacion));
    QFile paqueteEscrito(escrito);
    ASSERT_TRUE(paqueteEscrito.open(QIODevice::ReadOnly));
    const QByteArray bytesEscritos = paqueteEscrito.readAll();
    Escribe(QStringLiteral("ana@example.com"));
    Paso();
    QTest::mouseClick(Objeto<QPushButton>(QStringLiteral("aceptarAplicacion")), Qt::LeftButton);
    QTest::mouseClick(Objeto<QPushButton>(QStringLiteral("aceptarArchivo")), Qt::LeftButton);
    ASSERT_TRUE(step_until([this] { return servicio.notices().size() == 1; }));
    EXPECT_EQ(dropbox.file(QStringLiteral("/pkg-outside.kolmax")), bytesEscritos);
}

TEST_F(PublicacionTest, ANovelThatTakesNothingFromOutsideItsFolderIsPackagedWithoutAQuestion)
{
    // In a subfolder, to show that anything below the novel's folder counts as inside and not just
    // files lying directly in it.
    const QString dentro = datos.filePath(QStringLiteral("img/harbour.png"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(dentro).path()));
    QFile archivo(dentro);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(LoopbackServer::png(4, 4));
    // Closed by hand because the test goes on using the file: bytes still in the buffer would be
    // missing when the scene loads its picture.
    archivo.close();
    AbrePanel();
    // Given as a file URL where the test above gives plain paths, so the check for outside files
    // has to understand both forms.
    CreaConTitulo(QStringLiteral("Harbour"))->PoneImagen(QUrl::fromLocalFile(dentro).toString());
    Pulsa(QStringLiteral("menuNovelaBoton"));
    Pulsa(QStringLiteral("menuPublicar"));
    Publica().MuestraInformacion();
    QTest::mouseClick(Objeto<QPushButton>(QStringLiteral("publicacionEmpaquetar")), Qt::LeftButton);
    EXPECT_FALSE(Visible(Publica().afuera));
    EXPECT_TRUE(Visible(Objeto(QStringLiteral("archivo"))));
}

TEST_F(PublicacionTest, NonAsciiPackageNameIsUploadedUnderThatName)
{
    const QString nombre = QStringLiteral("Novela ñandú 物語.kolmax");
    AbreConEmail(QStringLiteral("ana@example.com"));
    servicio.answer(Reply::created, nombre);
    Sube();
    ASSERT_TRUE(step_until([this] { return servicio.notices().size() == 1; }));
    EXPECT_EQ(dropbox.file(QLatin1Char('/') + nombre), bytes);
    EXPECT_EQ(servicio.notices().front().queryItemValue(QStringLiteral("nb"), QUrl::FullyDecoded), nombre);
    // The raw target is read as well because QUrlQuery leaves a "+" as it is. A space sent as "+"
    // or a plus sent bare would look different to the two readers, and the name has to come out
    // the same from both.
    EXPECT_EQ(LeidoPorElServicio(servicio.server().requests().back().target, "nb"), nombre);
}

TEST_F(PublicacionTest, EmailAddressReachesTheServiceAsTyped)
{
    // Each address holds something a careless encoding would lose. A bare "+" would be read as a
    // space, "&" or "#" would cut the value short, "%41%2B" would arrive as "A+" unless its
    // percent signs are escaped too, and the one with "&em=" would bring a second parameter.
    const QString direcciones[] = {
        QStringLiteral("ana+novels@example.com"),   QStringLiteral("tom&jerry@example.com"),
        QStringLiteral("a=b@example.com"),          QStringLiteral("ana#1@example.com"),
        QStringLiteral("ana maria@example.com"),    QStringLiteral("josé.núñez@correo.es"),
        QStringLiteral("пример@почта.рф"),          QStringLiteral("%41%2B@example.com"),
        QStringLiteral("ana@example.com&em=eve@x"), QStringLiteral("漢字?x=1/y@example.jp"),
    };
    AbreConEmail(direcciones[0]);
    // A refused address leads back to the address section, so the next round can type at once, and
    // nothing is uploaded in between.
    servicio.answer(Reply::email_refused);
    int respondidas = 0;
    for (const QString& direccion : direcciones) {
        Escribe(direccion);
        Sube();
        ++respondidas;
        // terminadas grows over the rounds, so the third address waits for 3. Waiting for any
        // ending would be satisfied by the round before.
        ASSERT_TRUE(step_until([&] { return terminadas == respondidas; })) << direccion.toStdString();
        const auto& peticion = servicio.server().requests().back();
        EXPECT_EQ(LeidoPorElServicio(peticion.target, "em"), direccion) << peticion.target.toStdString();
        EXPECT_EQ(servicio.package_requests().back().queryItemValue(QStringLiteral("em"), QUrl::FullyDecoded),
                  direccion);
        EXPECT_EQ(LeidoPorElServicio(peticion.target, "f"), QStringLiteral("s")) << "no parameter was forged";
    }
}

// The log tells of the package request, answered or not, without the e-mail address in it.
TEST_F(PublicacionTest, TheLogNamesThePackageRequestWithoutTheEmailAddress)
{
    // The searched part, "secreta", is made of plain letters that percent encoding leaves alone,
    // so one search finds the address whether it was logged raw or encoded.
    const QString email = QStringLiteral("ana.secreta+libros@example.com");
    AbreConEmail(email);
    LoopbackServer::Answer fallo;
    fallo.status = 500;
    // The answers are kept as functions and run at their own round; set while the table is built,
    // they would overwrite one another.
    const struct {
        const char* caso;
        std::function<void()> responde;
    } casos[] = {
        {"registered", [&] { servicio.answer(Reply::created, QStringLiteral("pkg.kolmax")); }},
        {"closed", [&] { servicio.answer(Reply::nothing); }},
        {"server error", [&] { servicio.server().route(PublishingServiceFake::package_path, fallo); }},
    };
    int respondidas = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Emptied each round, so the line expected below must come from this request and not from
        // the one before.
        platform::Log::clear();
        caso.responde();
        Sube();
        ++respondidas;
        ASSERT_TRUE(step_until([&] { return terminadas == respondidas; }));
        // Lets lines logged just after the ending arrive before the log is searched for something
        // that must be missing.
        step_frames(5);
        EXPECT_EQ(servicio.package_requests().back().queryItemValue(QStringLiteral("em"), QUrl::FullyDecoded),
                  email);
        const QString log = platform::Log::messages().join(u'\n');
        EXPECT_FALSE(log.contains(QStringLiteral("secreta"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Loading from URI ") + servicio.address().toString() +
                                 QString::fromLatin1(PublishingServiceFake::package_path)))
            << log.toStdString();
    }
}

// One answer of the service and what the author should read after it. nombre is passed on with the
// answer, and caso becomes part of the test's name.
struct Fallo {
    const char* caso;
    Reply respuesta;
    QString nombre;
    QString texto;
};

// GoogleTest finds this by the argument's type and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo(const Fallo& fallo, std::ostream* salida)
{
    *salida << fallo.caso;
}

// A class of its own, because GoogleTest does not let TEST_F and TEST_P share one fixture. SetUp
// and the helpers are inherited as they are.
class PublicacionFallidaTest : public PublicacionTest, public testing::WithParamInterface<Fallo> {};

// Every answer but a registered, usable name ends the attempt with its text: nothing is
// uploaded, the service hears of nothing, the screen's sleep is left alone, and the panel
// stays held until the close control cancels.
TEST_P(PublicacionFallidaTest, ShowsItsTextUploadsNothingAndHoldsThePanel)
{
    AbreConEmail(QStringLiteral("ana@example.com"));
    servicio.answer(GetParam().respuesta, GetParam().nombre);
    Sube();
    ASSERT_TRUE(step_until([this] { return terminadas == 1; }));
    // An upload or a notice begun after the ending would show itself in these frames, before the
    // lists are checked to be empty.
    step_frames(5);

    EXPECT_EQ(Publica().textoSubida->text(), GetParam().texto);
    // One text and no path before it: the path is shown once a usable name has come, so its
    // absence tells that the upload was never begun.
    EXPECT_EQ(estados, QStringList{GetParam().texto});
    EXPECT_EQ(sueno, QList<bool>{true});
    EXPECT_TRUE(dropbox.calls().isEmpty());
    EXPECT_TRUE(servicio.notices().isEmpty());
    // This answer ends elsewhere: the panel has already gone back to the address by itself, so the
    // steps with the close control further down do not apply.
    if (GetParam().respuesta == Reply::email_refused) {
        // Said beside the address, where it can be mended.
        EXPECT_TRUE(Visible(Publica().aplicacion));
        EXPECT_TRUE(Visible(Publica().avisoEmail));
        EXPECT_EQ(Publica().avisoEmail->text(), GetParam().texto);
        EXPECT_EQ(Publica().email->text(), QStringLiteral("ana@example.com"));
        return;
    }
    EXPECT_TRUE(Visible(Publica().cerrarSubida));
    EXPECT_FALSE(Visible(Publica().aceptarSubida));
    // Closing goes back to the address, kept, to try again.
    Pulsa(QStringLiteral("cerrarPublicacion"));
    EXPECT_TRUE(Visible(&Publica().widget()));
    EXPECT_TRUE(Visible(Publica().aplicacion));
    // The note beside the address belongs to a refused address; other failures leave it hidden.
    EXPECT_FALSE(Visible(Publica().avisoEmail));
    EXPECT_EQ(Publica().email->text(), QStringLiteral("ana@example.com"));
}

// The name the service gives becomes a Dropbox path after a "/", hence the names with a folder,
// with leading dots, or with control characters among the failures. "..pkg.kolmax" is turned down
// although it climbs nowhere. The case names end up in test names, so they must be unique and keep
// to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Respuestas, PublicacionFallidaTest,
    testing::Values(Fallo{"email_refused", Reply::email_refused, {}, emailInvalido},
                    Fallo{"other_result", Reply::other_result, QStringLiteral("paqueteLleno"), falloRed},
                    Fallo{"created_without_name", Reply::created_without_name, {}, falloRed},
                    Fallo{"garbage", Reply::garbage, {}, falloRed},
                    Fallo{"empty", Reply::empty, {}, falloRed},
                    Fallo{"no_answer", Reply::nothing, {}, falloRed},
                    Fallo{"name_empty", Reply::created, QStringLiteral(""), falloRed},
                    Fallo{"name_with_folder", Reply::created, QStringLiteral("other/pkg.kolmax"), falloRed},
                    Fallo{"name_climbing", Reply::created, QStringLiteral(".."), falloRed},
                    Fallo{"name_with_dots", Reply::created, QStringLiteral("..pkg.kolmax"), falloRed},
                    Fallo{"name_line_feed", Reply::created, QStringLiteral("pkg\n.kolmax"), falloRed},
                    Fallo{"name_control", Reply::created, QStringLiteral("pkg\u0001x"), falloRed},
                    Fallo{"name_delete", Reply::created, QStringLiteral("pkg\u007f"), falloRed}),
    [](const testing::TestParamInfo<Fallo>& info) { return std::string(info.param.caso); });

TEST_F(PublicacionTest, NoServiceAddressFailsAtOnceAndSaysSo)
{
    // Changing the setting is enough here, as the address is looked up when the upload is asked
    // for. The label is then read without stepping a frame, since this failure is complete when
    // Sube returns.
    ASSERT_TRUE(configuracion.set(QStringLiteral("servidor"), QString()));
    AbreConEmail(QStringLiteral("ana@example.com"));
    Sube();
    EXPECT_EQ(Publica().textoSubida->text(),
              QStringLiteral("Failed! No publishing service is configured: set servidor."));
    EXPECT_TRUE(Visible(Publica().cerrarSubida));
    EXPECT_FALSE(Visible(Publica().aceptarSubida));
    EXPECT_TRUE(platform::Log::messages().contains(QStringLiteral(
        "No publishing service is configured: the setting servidor is empty, so nothing is sent")));
    EXPECT_TRUE(servicio.server().requests().isEmpty());
}

// The access is checked first, so the service registers no package that could never arrive;
// Esc, like Close, goes back to the address to try again.
TEST_F(PublicacionTest, NoDropboxAccessFailsBeforeTheServiceIsAskedAndEscGoesBackToTheAddress)
{
    ASSERT_TRUE(configuracion.set(QStringLiteral("dropboxToken"), QString()));
    // SetUp gave the storage a configuration that still held the token, so it has to be configured
    // again after the setting is emptied.
    platform::CloudStorage::main().configure(configuracion);
    AbreConEmail(QStringLiteral("ana@example.com"));
    Sube();
    EXPECT_EQ(
        Publica().textoSubida->text(),
        QStringLiteral("Failed! No Dropbox access is configured: set dropboxToken, or dropboxRefreshToken "
                       "with dropboxAppKey."));
    EXPECT_TRUE(servicio.server().requests().isEmpty());
    EXPECT_TRUE(dropbox.calls().isEmpty());

    // The key goes to a label inside the panel and not to the panel itself, so Esc has to work
    // from a child widget too.
    QTest::keyClick(Publica().textoSubida, Qt::Key_Escape);
    EXPECT_TRUE(Visible(&Publica().widget()));
    EXPECT_TRUE(Visible(Publica().aplicacion));
    EXPECT_EQ(Publica().email->text(), QStringLiteral("ana@example.com"));
}

// The form starts from the novel's own header, and the file panel that writes the package has
// a title of its own, apart from the panel's.
TEST_F(PublicacionTest, TheFormStartsWithTheNovelsOwnHeaderAndThePackagePanelHasItsOwnTitle)
{
    AbrePanel();
    auto& editor = *Control().editor;
    editor.PoneCabecera(&Documento::CabeceraNovela::titulo, QStringLiteral("The lighthouse"));
    editor.PoneCabecera(&Documento::CabeceraNovela::autor, QStringLiteral("Ana"));
    editor.PoneCabecera(&Documento::CabeceraNovela::version, QStringLiteral("3"));
    // The header was set while the panel was open. Closing and opening it again is what fills the
    // form from the new values.
    Pulsa(QStringLiteral("cerrarPublicacion"));
    Pulsa(QStringLiteral("menuNovelaBoton"));
    Pulsa(QStringLiteral("menuPublicar"));
    EXPECT_EQ(Publica().titulo->text(), QStringLiteral("The lighthouse"));
    EXPECT_EQ(Publica().autor->text(), QStringLiteral("Ana"));
    EXPECT_EQ(Publica().version->text(), QStringLiteral("3"));

    Pulsa(QStringLiteral("publicacionEmpaquetar"));
    auto* titulo = Objeto<QLabel>(QStringLiteral("tituloArchivo"));
    ASSERT_NE(titulo, nullptr);
    EXPECT_EQ(titulo->text(), QStringLiteral("Where to write the package"));
}

TEST_F(PublicacionTest, FailedUploadShowsTheNetworkTextLightsOffAndTellsTheServiceNothing)
{
    AbreConEmail(QStringLiteral("ana@example.com"));
    servicio.answer(Reply::created, QStringLiteral("pkg.kolmax"));
    // The first Dropbox call for a package above the single upload limit. The service has already
    // given its name by then, so the path is shown before the failure text, unlike in the cases
    // where no name came.
    dropbox.fail_next("/2/files/upload_session/start", DropboxFake::conflict("path/no_write_permission/"));
    Sube();
    ASSERT_TRUE(step_until([this] { return terminadas == 1; }));
    step_frames(5);
    EXPECT_EQ(estados.front(), paquete);
    EXPECT_EQ(estados.back(), falloRed);
    EXPECT_EQ(Publica().textoSubida->text(), falloRed);
    EXPECT_TRUE(platform::ScreenService::sleep_allowed());
    EXPECT_TRUE(servicio.notices().isEmpty());
    EXPECT_TRUE(Visible(Publica().cerrarSubida));
    EXPECT_FALSE(Visible(Publica().aceptarSubida));
}

TEST_F(PublicacionTest, CancellingStopsTheUploadInFlightAndClosesThePanel)
{
    AbreConEmail(QStringLiteral("ana@example.com"));
    servicio.answer(Reply::created, QStringLiteral("pkg.kolmax"));
    // A stalled call is taken but not answered, so the upload can neither finish nor fail by
    // itself before the test cancels it.
    DropboxFake::Fault atasco;
    atasco.stall = true;
    dropbox.fail_next("/2/files/upload_session/append_v2", atasco);
    Sube();
    // Waiting until the call is held makes sure the cancelling meets an upload in flight; pressed
    // earlier, it could come before the service's answer, which ends differently.
    ASSERT_TRUE(step_until([this] { return dropbox.stalled() == 1; }));
    EXPECT_FALSE(platform::ScreenService::sleep_allowed());

    Pulsa(QStringLiteral("cerrarSubida"));
    EXPECT_TRUE(platform::ScreenService::sleep_allowed());
    EXPECT_FALSE(Visible(&Publica().widget()));
    // The accept control's own flag is set again although the panel is closed, so the next opening
    // does not find it hidden.
    EXPECT_TRUE(Visible(Publica().aceptarSubida));
    // The package reports the cancelled upload as failed, on the hidden panel.
    ASSERT_TRUE(step_until([this] { return terminadas == 1 && dropbox.abandoned_stalls() == 1; }));
    // The text changes after the panel has closed, when the broken call comes back, which is why
    // it is read only after the wait.
    EXPECT_EQ(Publica().textoSubida->text(), falloRed);
    EXPECT_FALSE(dropbox.file(QStringLiteral("/pkg.kolmax")));
    EXPECT_TRUE(servicio.notices().isEmpty());
}

TEST_F(PublicacionTest, CancellingBeforeAnyUploadOnlyLetsTheScreenSleepAndClosesThePanel)
{
    AbrePanel();
    // Shows the upload section with no upload behind it. The two lines below set by hand what an
    // upload would have changed, so that the close control has something to put back.
    Publica().MuestraSubida();
    Publica().aceptarSubida->hide();
    platform::ScreenService::set_sleep_allowed(false);
    Pulsa(QStringLiteral("cerrarSubida"));
    EXPECT_TRUE(platform::ScreenService::sleep_allowed());
    EXPECT_TRUE(Visible(Publica().aceptarSubida));
    EXPECT_FALSE(Visible(&Publica().widget()));
    EXPECT_TRUE(servicio.server().requests().isEmpty());
}

TEST_F(PublicacionTest, AnAnswerAfterCancellingStillUploadsOnTheHiddenPanel)
{
    AbreConEmail(QStringLiteral("ana@example.com"));
    servicio.answer(Reply::created, QStringLiteral("late.kolmax"), 300);
    Sube();
    // Pressed while the service has not answered yet: no transfer exists to stop, and the request
    // is not withdrawn. When the answer comes the upload starts and runs to its notice, unlike a
    // cancelling in mid upload, which ends as failed.
    Pulsa(QStringLiteral("cerrarSubida"));
    EXPECT_FALSE(Visible(&Publica().widget()));
    ASSERT_TRUE(step_until([this] { return servicio.notices().size() == 1; }));
    EXPECT_EQ(dropbox.file(QStringLiteral("/late.kolmax")), bytes);
    // The label goes on being updated on the closed panel, so it tells the true outcome and not
    // that of the cancelling.
    EXPECT_EQ(Publica().textoSubida->text(),
              QStringLiteral("Done! The package was uploaded as late.kolmax."));
}

} // namespace
