// Enciphering and deciphering the text of a novel of about a thousand scenes, each time
// set against its floor: raw AES-128-ECB over the same bytes plus their Base64 text. The
// two are measured in turns within every iteration, so the ratio holds on a noisy machine.
#include "document/rijndael.h"
#include "bench/mide_contra_suelo.h"

#include <QString>

#include <openssl/evp.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString llave =
    QStringLiteral("Tq7·#LupRk;.mwd?") + QStringLiteral("user key") + QStringLiteral("·hiyGrtN=+[)kb.>");

// A text of the size and letter mix of a serialized novel table: keys, numbers, paths and
// dialogue, mostly ASCII with accents, ellipses and some CJK.
QString TextoNovela()
{
    QString texto;
    texto.reserve(450000);
    texto += QStringLiteral("0123456789abcdef0123456789abcdef\n{");
    for (int escena = 0; escena < 1000; ++escena) {
        texto += QStringLiteral("\"id\":%1,\"t\":\"Escena %1: la llegada al puerto\",\"n\":\"Narrador\",")
                     .arg(escena);
        texto +=
            QStringLiteral("\"d\":\"Érase una vez, en el muelle número %1, una niña que miraba el mar… "
                           "«¿Volverá el barco?», preguntó. 物語は続く。 The tide came in slowly, and the "
                           "lanterns of the harbour were lit one by one.\",")
                .arg(escena);
        texto += QStringLiteral(
                     "\"ri\":\"../Pictures/puerto %1.png\",\"rs\":\"../Music/olas.ogg\",\"sr\":0.5,"
                     "\"sl\":true,\"a\":1,\"o\":[\"Esperar\",\"Volver a casa\",\"Subir al faro\",null,null],"
                     "\"s\":[%2,%3,%4,-1,-1],\"x\":%5.25,\"y\":-%6.75},")
                     .arg(escena)
                     .arg(escena + 1)
                     .arg(escena + 2)
                     .arg(escena + 3)
                     .arg(escena * 37 % 1000)
                     .arg(escena * 53 % 1000);
    }
    texto += u'}';
    return texto;
}

struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// The least work of the cipher line: one EVP pass over the bytes, and Base64 on either side.
QByteArray AesCrudo(const QByteArray& entrada, int cifrando)
{
    static const unsigned char clave[16] = {'T', 'q', '7', 0xC2, 0xB7, '#', 'L', 'u',
                                            'p', 'R', 'k', ';',  '.',  'm', 'w', 'd'};
    std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> contexto(EVP_CIPHER_CTX_new());
    EVP_CipherInit_ex2(contexto.get(), EVP_aes_128_ecb(), clave, nullptr, cifrando, nullptr);
    QByteArray salida(entrada.size() + 16, Qt::Uninitialized);
    auto* destino = reinterpret_cast<unsigned char*>(salida.data());
    int hecho = 0;
    int final = 0;
    EVP_CipherUpdate(contexto.get(), destino, &hecho,
                     reinterpret_cast<const unsigned char*>(entrada.constData()),
                     static_cast<int>(entrada.size()));
    EVP_CipherFinal_ex(contexto.get(), destino + hecho, &final);
    salida.truncate(hecho + final);
    return salida;
}

// OpenSSL's Base64 is the quickest standard one at hand (Qt's is several times slower).
QByteArray Base64(const QByteArray& bytes)
{
    QByteArray texto((bytes.size() + 2) / 3 * 4 + 1, Qt::Uninitialized);
    const int largo = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(texto.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.constData()),
                                      static_cast<int>(bytes.size()));
    texto.truncate(largo);
    return texto;
}

QByteArray DeBase64(const QByteArray& texto)
{
    QByteArray bytes(texto.size() / 4 * 3, Qt::Uninitialized);
    const int largo = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                      reinterpret_cast<const unsigned char*>(texto.constData()),
                                      static_cast<int>(texto.size()));
    bytes.truncate(largo - static_cast<int>(texto.endsWith("==") ? 2 : texto.endsWith('=') ? 1 : 0));
    return bytes;
}

QByteArray SueloCifra(const QByteArray& bytes)
{
    return Base64(AesCrudo(bytes, 1));
}

QByteArray SueloDescifra(const QByteArray& base64)
{
    return AesCrudo(DeBase64(base64), 0);
}

using Banco::MideContraSuelo;

void EncryptData(benchmark::State& state)
{
    const QString texto = TextoNovela();
    const QByteArray bytes = texto.toUtf8();
    MideContraSuelo(
        state, bytes.size(), [&] { return SueloCifra(bytes); },
        [&] { return Quelt::Rijndael::EncryptData(texto, llave).value(); });
}

void DecryptData(benchmark::State& state)
{
    const QString texto = TextoNovela();
    const QString cifrado = Quelt::Rijndael::EncryptData(texto, llave).value();
    const QByteArray base64 = cifrado.toLatin1();
    if (Quelt::Rijndael::DecryptData(cifrado, llave) != texto || SueloDescifra(base64) != texto.toUtf8())
        state.SkipWithError("the round trip does not give the text back");
    MideContraSuelo(
        state, texto.toUtf8().size(), [&] { return SueloDescifra(base64); },
        [&] { return *Quelt::Rijndael::DecryptData(cifrado, llave); });
}

BENCHMARK(EncryptData)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DecryptData)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
