// Feeds DecryptData with every kind of text, and holds it to what Qt's own Base64 reading
// and the cipher object make of the same text. The first byte picks the form of the rest:
// letters as they are, cipher bytes in Base64 (so the padding check and the UTF-8 decoding
// of deciphered bytes are reached), or a text to encipher and decipher again.
#include "document/rijndael.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using Quelt::Rijndael;

const QString llave = QStringLiteral("Tq7·#LupRk;.mwd?") + QStringLiteral("·hiyGrtN=+[)kb.>");

// What DecryptData must give: only the canonical Base64 form is read at all.
std::optional<QString> Esperado(const QString& texto)
{
    const QByteArray letras = texto.toUtf8();
    auto leido = QByteArray::fromBase64Encoding(letras, QByteArray::AbortOnBase64DecodingErrors);
    if (!leido || leido.decoded.toBase64() != letras)
        return std::nullopt;
    const auto descifrado = Rijndael::CreateRijndaelCipher(llave)->Decrypt(leido.decoded);
    if (!descifrado)
        return std::nullopt;
    return QString::fromUtf8(*descifrado);
}

void Comprueba(const QString& texto)
{
    if (Rijndael::DecryptData(texto, llave) != Esperado(texto))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 3) {
    case 0:
        Comprueba(QString::fromUtf8(bytes));
        break;
    case 1:
        Comprueba(QString::fromLatin1(bytes.toBase64()));
        break;
    default: {
        const QString texto = QString::fromUtf8(bytes);
        const auto cifrado = Rijndael::EncryptData(texto, llave);
        if (!cifrado || Rijndael::DecryptData(*cifrado, llave) != texto)
            std::abort();
        break;
    }
    }
    return 0;
}
