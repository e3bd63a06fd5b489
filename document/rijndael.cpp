#include "document/rijndael.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <limits>

namespace Quelt {

namespace {

// The value of a letter of the standard Base64 alphabet, or -1.
int Base64Value(char letter)
{
    if (letter >= 'A' && letter <= 'Z')
        return letter - 'A';
    if (letter >= 'a' && letter <= 'z')
        return letter - 'a' + 26;
    if (letter >= '0' && letter <= '9')
        return letter - '0' + 52;
    if (letter == '+')
        return 62;
    if (letter == '/')
        return 63;
    return -1;
}

// Qt's strict decoding refuses letters outside the alphabet and misplaced padding, but
// takes missing padding and stray low bits. The cipher line is only ever written in the
// one canonical form, so anything else is refused here.
bool IsCanonicalBase64(QByteArrayView text)
{
    const qsizetype length = text.size();
    if (length == 0 || length % 4 != 0)
        return false;
    if (text[length - 1] != '=')
        return true;
    const bool twoPads = text[length - 2] == '=';
    const int last = Base64Value(text[length - (twoPads ? 3 : 2)]);
    const int unusedBits = twoPads ? 0x0F : 0x03;
    return last >= 0 && (last & unusedBits) == 0;
}

std::optional<QByteArray> DecodeBase64(const QString& text)
{
    // Letters beyond Latin-1 become "?", which the decoding then refuses.
    const QByteArray letters = text.toLatin1();
    if (!IsCanonicalBase64(letters))
        return std::nullopt;
    auto result = QByteArray::fromBase64Encoding(letters, QByteArray::Base64Encoding |
                                                              QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return std::move(result.decoded);
}

} // namespace

void Rijndael::Cipher::ContextDeleter::operator()(EVP_CIPHER_CTX* context) const
{
    EVP_CIPHER_CTX_free(context);
}

Rijndael::Cipher::Cipher(QByteArrayView keyBytes) : m_context(EVP_CIPHER_CTX_new())
{
    std::copy_n(keyBytes.data(), keyLength, m_key.begin());
}

Rijndael::Cipher::~Cipher()
{
    OPENSSL_cleanse(m_key.data(), m_key.size());
}

std::optional<QByteArray> Rijndael::Cipher::Encrypt(QByteArrayView plain) const
{
    return Run(Direction::encipher, plain);
}

std::optional<QByteArray> Rijndael::Cipher::Decrypt(QByteArrayView enciphered) const
{
    if (enciphered.isEmpty() || enciphered.size() % blockLength != 0)
        return std::nullopt;
    return Run(Direction::decipher, enciphered);
}

// One pass over the input: every whole block, then the final block with its padding.
std::optional<QByteArray> Rijndael::Cipher::Run(Direction direction, QByteArrayView input) const
{
    if (!m_context || input.size() > std::numeric_limits<int>::max() - blockLength)
        return std::nullopt;
    const int enciphering = direction == Direction::encipher ? 1 : 0;
    if (EVP_CipherInit_ex2(m_context.get(), EVP_aes_128_ecb(), m_key.data(), nullptr, enciphering, nullptr) !=
        1)
        return std::nullopt;

    QByteArray output(input.size() + blockLength, Qt::Uninitialized);
    auto* destination = reinterpret_cast<unsigned char*>(output.data());
    int updated = 0;
    int finished = 0;
    if (EVP_CipherUpdate(m_context.get(), destination, &updated,
                         reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(m_context.get(), destination + updated, &finished) != 1) {
        OPENSSL_cleanse(output.data(), static_cast<size_t>(output.size()));
        return std::nullopt;
    }
    output.truncate(updated + finished);
    return output;
}

std::optional<Rijndael::Cipher> Rijndael::CreateRijndaelCipher(const QString& PrivateKey)
{
    QByteArray keyText = PrivateKey.toUtf8();
    std::optional<Cipher> cipher;
    if (keyText.size() >= Cipher::keyLength)
        cipher.emplace(Cipher(QByteArrayView(keyText).first(Cipher::keyLength)));
    OPENSSL_cleanse(keyText.data(), static_cast<size_t>(keyText.size()));
    if (cipher && !cipher->m_context)
        cipher.reset();
    return cipher;
}

platform::Expected<QString> Rijndael::EncryptData(const QString& toEncrypt, const QString& PrivateKey)
{
    if (toEncrypt.isNull())
        return platform::unexpected(QStringLiteral("There is no text to encipher"));
    const auto cipher = CreateRijndaelCipher(PrivateKey);
    if (!cipher)
        return platform::unexpected(QStringLiteral("The cipher key is shorter than 16 bytes"));
    const auto enciphered = cipher->Encrypt(toEncrypt.toUtf8());
    if (!enciphered)
        return platform::unexpected(QStringLiteral("The text could not be enciphered"));
    return QString::fromLatin1(enciphered->toBase64());
}

std::optional<QString> Rijndael::DecryptData(const QString& toDecrypt, const QString& PrivateKey)
{
    const auto cipher = CreateRijndaelCipher(PrivateKey);
    if (!cipher)
        return std::nullopt;
    const auto enciphered = DecodeBase64(toDecrypt);
    if (!enciphered)
        return std::nullopt;
    const auto plain = cipher->Decrypt(*enciphered);
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}

} // namespace Quelt
