/*
 * Holds the Rijndael text encryption to known figures, to its own round trip and to strict refusal
 * of damaged input. A key text becomes a 16-byte key from the start of its UTF-8 form, and
 * CreateRijndaelCipher gives a cipher working on raw bytes. EncryptData and DecryptData wrap that
 * cipher for QString, with UTF-8 on the plain side and Base64 on the other. Encrypting reports
 * failure with an error text, decrypting with an empty optional.
 */
#include "document/rijndael.h"

#include "tests/support/printers.h"

#include <gtest/gtest.h>

using Quelt::Rijndael;

namespace {

// The default key texts of the system. "·" is two UTF-8 bytes, so llave1 alone supplies
// all 16 key bytes: "Tq7", C2 B7, "#LupRk;.mwd".
const QString llave1 = QStringLiteral("Tq7·#LupRk;.mwd?");
// Begins with other bytes than llave1, so on its own it gives a different key.
const QString llave2 = QStringLiteral("·hiyGrtN=+[)kb.>");
// llave1 comes first and already fills the key, so neither the user's part nor llave2 changes the
// result.
const QString llaveCompleta = llave1 + QStringLiteral("user key") + llave2;

// fromHex skips characters that are not hex digits, so a mistyped figure gives a shorter array and
// no error.
QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

TEST(Rijndael, CipherMatchesTheStandardKnownAnswer)
{
    // The block of the AES-128 example of FIPS 197, followed by one whole block of padding
    // (as `openssl enc -aes-128-ecb` gives it).
    const auto cipher =
        Rijndael::CreateRijndaelCipher(QString::fromLatin1(Hex("000102030405060708090a0b0c0d0e0f")));
    // The key bytes 00 to 0f are the same in Latin-1 and UTF-8, so they pass through the key text
    // unchanged. The first is zero, so the text must be taken by its length and not up to a NUL.
    ASSERT_TRUE(cipher);
    const QByteArray plain = Hex("00112233445566778899aabbccddeeff");
    const auto enciphered = cipher->Encrypt(plain);
    ASSERT_TRUE(enciphered);
    EXPECT_EQ(enciphered->toHex(), QByteArray("69c4e0d86a7b0430d8cdb78070b4c55a"
                                              "954f64f2e4e86e9eee82d20216684899"));
    // Decrypt takes the padding block off again, so 32 bytes give back 16.
    EXPECT_EQ(cipher->Decrypt(*enciphered), std::optional<QByteArray>(plain));
}

TEST(Rijndael, EncryptDataWithTheDefaultKeyMatchesTheStandardCipher)
{
    // Figures from `openssl enc -aes-128-ecb -K 547137c2b7234c7570526b3b2e6d7764 -a -A`,
    // the key being the first 16 UTF-8 bytes of llave1.
    const struct {
        QString texto;
        const char* base64;
    } casos[] = {
        {QStringLiteral(""), "m6W/nhK3ESGbOB4BySt1ig=="},
        {QStringLiteral("0123456789abcdef"), "f9decsCREFVblsWNqxonapulv54StxEhmzgeAckrdYo="},
        {QStringLiteral("Érase una vez, en un reino lejano… 物語"),
         "GxSL99A6miUvrHyqDoQ05k3pFFvoW5WXoZQcuNNwkyd1o58MZSGoUDbyDzUIjTCS"},
    };
    for (const auto& caso : casos) {
        // Both key texts must give the same figures, as they share their first 16 bytes.
        for (const QString& llave : {llave1, llaveCompleta}) {
            const auto cifrado = Rijndael::EncryptData(caso.texto, llave);
            ASSERT_TRUE(cifrado) << cifrado.error().toStdString();
            EXPECT_EQ(*cifrado, QString::fromLatin1(caso.base64)) << caso.texto.toStdString();
            EXPECT_EQ(Rijndael::DecryptData(QString::fromLatin1(caso.base64), llave),
                      std::optional<QString>(caso.texto));
        }
    }
}

TEST(Rijndael, CipherLengthIsAWholeNumberOfBlocksWithOneToSixteenBytesOfPadding)
{
    const auto cipher = Rijndael::CreateRijndaelCipher(llaveCompleta);
    ASSERT_TRUE(cipher);
    // Every remainder of the Base64 groups: cipher lengths of 16, 32 and 48 bytes end in
    // "==", "=" and no padding.
    for (qsizetype bytes = 0; bytes <= 50; ++bytes) {
        // "x" is one byte in UTF-8, so the number of characters is also the number of bytes.
        const QString texto(bytes, u'x');
        const auto cifrado = Rijndael::EncryptData(texto, llaveCompleta);
        ASSERT_TRUE(cifrado);
        // A full block always gets another one for its padding: 15 bytes give 16, 16 give 32 and
        // 50 give 64. Base64 then writes 4 letters for every 3 bytes begun, so 16 bytes make 24
        // letters and 64 make 88.
        const qsizetype cifrados = (bytes / 16 + 1) * 16;
        EXPECT_EQ(cifrado->size(), 4 * ((cifrados + 2) / 3)) << bytes;
        // Ties the two levels together: EncryptData is the cipher run on the UTF-8 bytes and then
        // written as Base64.
        EXPECT_EQ(cifrado->toLatin1(), cipher->Encrypt(texto.toUtf8())->toBase64()) << bytes;
        EXPECT_EQ(Rijndael::DecryptData(*cifrado, llaveCompleta), std::optional<QString>(texto)) << bytes;
    }
    const auto vacio = Rijndael::EncryptData(QStringLiteral(""), llaveCompleta);
    ASSERT_TRUE(vacio);
    EXPECT_EQ(vacio->size(), 24);
    EXPECT_TRUE(vacio->endsWith(QStringLiteral("==")));
    const auto dieciseis = Rijndael::EncryptData(QStringLiteral("0123456789abcdef"), llaveCompleta);
    ASSERT_TRUE(dieciseis);
    EXPECT_EQ(QByteArray::fromBase64(dieciseis->toLatin1()).size(), 32);
}

TEST(Rijndael, KeyTextsSharingTheirFirstSixteenBytesEncipherAlike)
{
    const QString texto = QStringLiteral("a novel table");
    const auto conUnaLlave = Rijndael::EncryptData(texto, llave1);
    // The first 15 characters of llave1 are 16 bytes because "·" takes two, so the whole key is
    // already there and the added words do not count.
    const auto conOtra = Rijndael::EncryptData(texto, llave1.left(15) + QStringLiteral("something else"));
    const auto conLaCompleta = Rijndael::EncryptData(texto, llaveCompleta);
    ASSERT_TRUE(conUnaLlave && conOtra && conLaCompleta);
    EXPECT_EQ(*conUnaLlave, *conOtra);
    EXPECT_EQ(*conUnaLlave, *conLaCompleta);
    const auto conLlave2 = Rijndael::EncryptData(texto, llave2);
    ASSERT_TRUE(conLlave2);
    EXPECT_NE(*conUnaLlave, *conLlave2);
}

TEST(Rijndael, KeyTextsShorterThanSixteenUtf8BytesGiveNoCipher)
{
    // 15 characters, but "·" makes them 16 bytes: that is enough.
    EXPECT_TRUE(Rijndael::CreateRijndaelCipher(QStringLiteral("·bcdefghijklmno")));
    // One letter less leaves 14 characters and 15 bytes, one byte short of a key.
    EXPECT_FALSE(Rijndael::CreateRijndaelCipher(QStringLiteral("·bcdefghijklmn")));
    const QString cortas[] = {QString(), QStringLiteral(""), QStringLiteral("fifteen bytes.."),
                              llave1.left(3)};
    for (const QString& corta : cortas) {
        EXPECT_FALSE(Rijndael::CreateRijndaelCipher(corta)) << corta.toStdString();
        const auto cifrado = Rijndael::EncryptData(QStringLiteral("text"), corta);
        ASSERT_FALSE(cifrado);
        EXPECT_FALSE(cifrado.error().isEmpty());
        // The text is valid cipher text under the default key, so the refusal comes from the key
        // and not from the text.
        EXPECT_EQ(Rijndael::DecryptData(QStringLiteral("m6W/nhK3ESGbOB4BySt1ig=="), corta), std::nullopt);
    }
}

TEST(Rijndael, EncryptDataOfANullTextIsAnError)
{
    // Null and empty compare equal as QString but differ here: the empty text is enciphered to 24
    // letters, the null one is refused.
    const auto cifrado = Rijndael::EncryptData(QString(), llaveCompleta);
    ASSERT_FALSE(cifrado);
    EXPECT_FALSE(cifrado.error().isEmpty());
}

TEST(Rijndael, RoundTripGivesTheTextBack)
{
    // Besides plain text this holds characters of two, three and four bytes, a text that ends
    // exactly on a block (16 times "·" is 32 bytes), one of many blocks, and one that starts with
    // a NUL and would be lost if handled as a C string.
    const QString textos[] = {
        QStringLiteral(""),
        QStringLiteral("plain ASCII"),
        QStringLiteral("Érase una vez… 物語 😀 \u00B7\n\r\t\"%"),
        QString(16, u'·'),
        QString(100000, u'ñ') + QStringLiteral("end"),
        QString(QChar(u'\0')) + QStringLiteral("nul inside"),
    };
    for (const QString& texto : textos) {
        const auto cifrado = Rijndael::EncryptData(texto, llaveCompleta);
        ASSERT_TRUE(cifrado);
        EXPECT_EQ(Rijndael::DecryptData(*cifrado, llaveCompleta), std::optional<QString>(texto))
            << texto.size();
    }
}

TEST(Rijndael, DecryptDataGivesNoneForAnythingButItsOwnCipherText)
{
    // 25 bytes make two blocks, so 32 cipher bytes and 44 letters ending in a single "=". The
    // cases below rely on that shape.
    const QString bueno = *Rijndael::EncryptData(QStringLiteral("0123456789abcdef-and more"), llaveCompleta);
    // If the undamaged text did not decrypt, the cases below would pass without proving anything.
    ASSERT_EQ(Rijndael::DecryptData(bueno, llaveCompleta),
              std::optional<QString>(QStringLiteral("0123456789abcdef-and more")));
    const auto base64 = [](const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); };
    // The Base64 must be exactly what the encoder writes. In "ih==" the last letter differs from
    // "ig==" only in bits that no byte uses, so a lenient decoder would give the same 16 bytes;
    // here it is refused. The URL-safe case adds "-_" so that it differs even when the text has no
    // "+" or "/". With the last block dropped, the remaining one deciphers to "0123456789abcdef",
    // and the code of "f", 102, is no padding length from 1 to 16.
    const struct {
        const char* nombre;
        QString texto;
    } casos[] = {
        {"null", QString()},
        {"empty", QStringLiteral("")},
        {"not Base64", QStringLiteral("this is not base64!")},
        {"cut by one letter", bueno.chopped(1)},
        {"first letter cut", bueno.mid(1)},
        {"padding left out", QString(bueno).remove(u'=')},
        {"extra padding", bueno + QStringLiteral("==")},
        {"line break", bueno.left(8) + u'\n' + bueno.mid(8)},
        {"space", bueno.left(8) + u' ' + bueno.mid(8)},
        {"trailing line break", bueno + u'\n'},
        {"URL-safe alphabet", QString(bueno).replace(u'+', u'-').replace(u'/', u'_') + QStringLiteral("-_")},
        {"letter beyond Latin-1", bueno.left(4) + QStringLiteral("物") + bueno.mid(5)},
        {"letter in Latin-1", bueno.left(4) + QStringLiteral("é") + bueno.mid(5)},
        // U+0141 and U+FF41 share their low byte with the "A" of the alphabet, U+013D with "=".
        {"letter whose low byte is in the alphabet", bueno.left(4) + QChar(0x0141) + bueno.mid(5)},
        {"wide letter whose low byte is in the alphabet", bueno.left(4) + QChar(0xFF41) + bueno.mid(5)},
        {"padding letter beyond Latin-1", bueno.chopped(1) + QChar(0x013D)},
        {"three padding letters", QStringLiteral("m6W/nhK3ESGbOB4BySt1i===")},
        {"only padding", QStringLiteral("====")},
        {"padding in the middle", QStringLiteral("QQ==QQ==")},
        {"stray low bits before two pads", QStringLiteral("m6W/nhK3ESGbOB4BySt1ih==")},
        {"stray low bits before one pad", QStringLiteral("f9decsCREFVblsWNqxonapulv54StxEhmzgeAckrdYp=")},
        {"one byte", base64("x")},
        {"fifteen bytes", base64(QByteArray(15, 'x'))},
        {"seventeen bytes", base64(QByteArray(17, 'x'))},
        {"one block of zeros", base64(QByteArray(16, '\0'))},
        {"last block dropped", base64(QByteArray::fromBase64(bueno.toLatin1()).chopped(16))},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(Rijndael::DecryptData(caso.texto, llaveCompleta), std::nullopt) << caso.nombre;
}

TEST(Rijndael, DecryptDataWithAnotherKeyGivesNone)
{
    // A wrong key passes the padding test now and then by chance; over many texts it almost never does.
    int aceptados = 0;
    for (int indice = 0; indice < 200; ++indice) {
        const auto cifrado = Rijndael::EncryptData(QStringLiteral("scene %1").arg(indice), llave1);
        ASSERT_TRUE(cifrado);
        if (Rijndael::DecryptData(*cifrado, llave2))
            ++aceptados;
    }
    // A wrong key leaves a last byte of 1, which passes as padding, about once in 256 texts, so
    // around one in 200 is expected and 5 leaves room. Keys and texts are fixed and the cipher
    // adds nothing random, so the count is the same on every run.
    EXPECT_LE(aceptados, 5);
}

TEST(Rijndael, InvalidUtf8AfterDecipheringBecomesReplacementCharacters)
{
    const auto cipher = Rijndael::CreateRijndaelCipher(llaveCompleta);
    ASSERT_TRUE(cipher);
    // Goes through the cipher itself because EncryptData takes a QString, whose UTF-8 form could
    // not hold these bytes. C3 opens a two-byte character, but a space follows, so it becomes one
    // replacement character and the space is kept.
    const auto cifrado = cipher->Encrypt(QByteArray("ok \xFF\xC3 end"));
    ASSERT_TRUE(cifrado);
    EXPECT_EQ(Rijndael::DecryptData(QString::fromLatin1(cifrado->toBase64()), llaveCompleta),
              std::optional<QString>(QStringLiteral("ok \uFFFD\uFFFD end")));
}

} // namespace
