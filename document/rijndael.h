#pragma once

#include "platform/engine/expected.h"
#include "platform/modules/format_backend.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace Quelt {

// Enciphers and deciphers the cipher line of novel and package files: AES with a 128-bit
// key in ECB mode with PKCS#7 padding, the cipher bytes travelling as standard Base64.
// The key is the first 16 UTF-8 bytes of the key text, taken as they are.
class Rijndael {
public:
    // The cipher object of one key: block size 128, mode ECB, padding PKCS#7. Each call
    // makes its own, so calls share nothing and may run on any thread.
    class Cipher {
    public:
        static constexpr qsizetype keyLength = 16;
        static constexpr qsizetype blockLength = 16;

        Cipher(Cipher&&) noexcept = default;
        Cipher& operator=(Cipher&&) noexcept = default;
        ~Cipher();

        // Padding, then each block enciphered; none only when the cipher library fails.
        std::optional<QByteArray> Encrypt(QByteArrayView plain) const;
        // Each block deciphered in place, then the padding checked and removed; none when
        // the length is not a whole number of blocks or the padding is wrong.
        std::optional<QByteArray> Decrypt(QByteArray enciphered) const;

    private:
        friend class Rijndael;
        using Direction = platform::FormatBackend::Direction;
        Cipher(platform::FormatBackend& backend, QByteArrayView keyBytes);
        std::optional<qsizetype> Run(Direction direction, QByteArrayView input, char* output) const;
        std::array<unsigned char, keyLength> m_key{};
        platform::FormatBackend* m_backend = nullptr;
    };

    // The cipher object of the key text, or none when its UTF-8 form is shorter than 16 bytes
    // or the cipher library cannot be loaded.
    static std::optional<Cipher> CreateRijndaelCipher(const QString& PrivateKey);

    // The Base64 text of the enciphered UTF-8 bytes of toEncrypt. A null text or a short key
    // text is an error.
    static platform::Expected<QString> EncryptData(const QString& toEncrypt, const QString& PrivateKey);

    // The text enciphered in toDecrypt, or none on any failure: a text that is not canonical
    // Base64, a length that is not a whole number of blocks, a wrong padding, a short key
    // text. Invalid UTF-8 in the deciphered bytes becomes U+FFFD.
    static std::optional<QString> DecryptData(const QString& toDecrypt, const QString& PrivateKey);
};

} // namespace Quelt
