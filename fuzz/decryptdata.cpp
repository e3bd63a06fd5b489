// Feeds DecryptData with every kind of text: the input read as letters, and the input taken
// as cipher bytes in canonical Base64 so that the padding check and the UTF-8 decoding of
// the deciphered bytes are reached too.
#include "document/rijndael.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QString llave = QStringLiteral("Tq7·#LupRk;.mwd?") + QStringLiteral("·hiyGrtN=+[)kb.>");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 3) {
    case 0:
        Quelt::Rijndael::DecryptData(QString::fromUtf8(bytes), llave);
        break;
    case 1:
        Quelt::Rijndael::DecryptData(QString::fromLatin1(bytes.toBase64()), llave);
        break;
    default: {
        // Deciphering what was enciphered must give the text back.
        const QString texto = QString::fromUtf8(bytes);
        const auto cifrado = Quelt::Rijndael::EncryptData(texto, llave);
        if (!cifrado || Quelt::Rijndael::DecryptData(*cifrado, llave) != texto)
            std::abort();
        break;
    }
    }
    return 0;
}
