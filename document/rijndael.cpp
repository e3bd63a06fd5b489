#include "document/rijndael.h"

#include "platform/modules/format_module.h"

#include <string.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Quelt {

namespace {

// Base64 of the standard alphabet with "=" padding and no line breaks, written straight
// into and read straight out of 16-bit text. A cipher line is a few hundred kilobytes:
// Qt's Base64 takes several times as long as the cipher over it, and a pass through an
// intermediate byte array costs about as much as the cipher again.
constexpr char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each Latin-1 letter in the alphabet, shifted to its place in a group of four
// letters, or notBase64 for a letter outside the alphabet.
constexpr std::uint32_t notBase64 = 0x80000000u;

template <int shift>
constexpr std::array<std::uint32_t, 256> base64Values = [] {
    std::array<std::uint32_t, 256> values{};
    values.fill(notBase64);
    for (std::uint32_t value = 0; value < 64; ++value)
        values[static_cast<unsigned char>(base64Alphabet[value])] = value << shift;
    return values;
}();

// The two letters of every 12-bit value, so that three bytes take two look-ups.
using LetterPair = std::array<char16_t, 2>;
constexpr std::array<LetterPair, 4096> base64Pairs = [] {
    std::array<LetterPair, 4096> pairs{};
    for (unsigned value = 0; value < 4096; ++value)
        pairs[value] = {char16_t(base64Alphabet[value >> 6]), char16_t(base64Alphabet[value & 63])};
    return pairs;
}();

QString EncodeBase64(QByteArrayView bytes)
{
    QString text((bytes.size() + 2) / 3 * 4, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype whole = bytes.size() / 3 * 3;
    for (qsizetype index = 0; index < whole; index += 3) {
        const unsigned group = unsigned(in[index]) << 16 | unsigned(in[index + 1]) << 8 | in[index + 2];
        std::memcpy(out, base64Pairs[group >> 12].data(), sizeof(LetterPair));
        std::memcpy(out + 2, base64Pairs[group & 4095].data(), sizeof(LetterPair));
        out += 4;
    }
    const qsizetype rest = bytes.size() - whole;
    if (rest > 0) {
        const unsigned group = unsigned(in[whole]) << 16 | (rest == 2 ? unsigned(in[whole + 1]) << 8 : 0u);
        out[0] = char16_t(base64Alphabet[group >> 18]);
        out[1] = char16_t(base64Alphabet[(group >> 12) & 63]);
        out[2] = rest == 2 ? char16_t(base64Alphabet[(group >> 6) & 63]) : u'=';
        out[3] = u'=';
    }
    return text;
}

// The bytes of a text in the one canonical form that EncodeBase64 writes, or none for
// anything else: letters outside the alphabet, line breaks and spaces, missing or misplaced
// padding, or unused low bits that are not zero.
std::optional<QByteArray> DecodeBase64(QStringView text)
{
    const qsizetype length = text.size();
    if (length == 0 || length % 4 != 0)
        return std::nullopt;
    const qsizetype padding = text[length - 1] == u'=' ? (text[length - 2] == u'=' ? 2 : 1) : 0;
    QByteArray bytes(length / 4 * 3 - padding, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    const char16_t* in = text.utf16();

    // Faults are gathered over the whole text and looked at once, which keeps the loop free
    // of branches: letters beyond Latin-1 leave high bits, letters outside the alphabet
    // leave notBase64.
    char16_t beyondLatin1 = 0;
    std::uint32_t outside = 0;
    const auto group = [&](char16_t first, char16_t second, char16_t third, char16_t fourth) {
        beyondLatin1 |= first | second | third | fourth;
        const std::uint32_t bits = base64Values<18>[first & 0xFF] | base64Values<12>[second & 0xFF] |
                                   base64Values<6>[third & 0xFF] | base64Values<0>[fourth & 0xFF];
        outside |= bits;
        return bits;
    };
    const qsizetype whole = padding ? length - 4 : length;
    for (qsizetype index = 0; index < whole; index += 4) {
        const std::uint32_t bits = group(in[index], in[index + 1], in[index + 2], in[index + 3]);
        out[0] = static_cast<unsigned char>(bits >> 16);
        out[1] = static_cast<unsigned char>(bits >> 8);
        out[2] = static_cast<unsigned char>(bits);
        out += 3;
    }
    if (padding) {
        // The padding letters count as "A"; the bits they stand for must be zero.
        const std::uint32_t bits = group(in[whole], in[whole + 1], padding == 1 ? in[whole + 2] : u'A', u'A');
        if (bits & (padding == 1 ? 0x0000FFu : 0x00FFFFu))
            return std::nullopt;
        out[0] = static_cast<unsigned char>(bits >> 16);
        if (padding == 1)
            out[1] = static_cast<unsigned char>(bits >> 8);
    }
    if ((beyondLatin1 & 0xFF00u) || (outside & notBase64))
        return std::nullopt;
    return bytes;
}

} // namespace

Rijndael::Cipher::Cipher(platform::FormatBackend& backend, QByteArrayView keyBytes) : m_backend(&backend)
{
    std::copy_n(keyBytes.data(), keyLength, m_key.begin());
}

Rijndael::Cipher::~Cipher()
{
    explicit_bzero(m_key.data(), m_key.size());
}

std::optional<QByteArray> Rijndael::Cipher::Encrypt(QByteArrayView plain) const
{
    QByteArray enciphered(plain.size() + blockLength, Qt::Uninitialized);
    const auto length = Run(Direction::encipher, plain, enciphered.data());
    if (!length)
        return std::nullopt;
    enciphered.truncate(*length);
    return enciphered;
}

std::optional<QByteArray> Rijndael::Cipher::Decrypt(QByteArray enciphered) const
{
    if (enciphered.isEmpty() || enciphered.size() % blockLength != 0)
        return std::nullopt;
    char* bytes = enciphered.data();
    const auto length = Run(Direction::decipher, enciphered, bytes);
    if (!length) {
        // Whatever was deciphered under a wrong key or of a damaged text is dropped unseen.
        explicit_bzero(bytes, static_cast<size_t>(enciphered.size()));
        return std::nullopt;
    }
    enciphered.truncate(*length);
    return enciphered;
}

// One pass over the input: every whole block, then the final block with its padding. The
// output may be the input itself; it must have room for one block more than the input
// when enciphering.
std::optional<qsizetype> Rijndael::Cipher::Run(Direction direction, QByteArrayView input, char* output) const
{
    if (!m_backend)
        return std::nullopt;
    return m_backend->aes128_ecb(direction, m_key.data(), input, output);
}

std::optional<Rijndael::Cipher> Rijndael::CreateRijndaelCipher(const QString& PrivateKey)
{
    platform::FormatBackend* backend = platform::FormatModule::installed().backend();
    QByteArray keyText = PrivateKey.toUtf8();
    std::optional<Cipher> cipher;
    if (backend && keyText.size() >= Cipher::keyLength)
        cipher.emplace(Cipher(*backend, QByteArrayView(keyText).first(Cipher::keyLength)));
    explicit_bzero(keyText.data(), static_cast<size_t>(keyText.size()));
    return cipher;
}

platform::Expected<QString> Rijndael::EncryptData(const QString& toEncrypt, const QString& PrivateKey)
{
    if (toEncrypt.isNull())
        return platform::unexpected(QStringLiteral("There is no text to encipher"));
    if (!platform::FormatModule::installed().backend())
        return platform::unexpected(platform::FormatModule::installed().error());
    const auto cipher = CreateRijndaelCipher(PrivateKey);
    if (!cipher)
        return platform::unexpected(QStringLiteral("The cipher key is shorter than 16 bytes"));
    const auto enciphered = cipher->Encrypt(toEncrypt.toUtf8());
    if (!enciphered)
        return platform::unexpected(QStringLiteral("The text could not be enciphered"));
    return EncodeBase64(*enciphered);
}

std::optional<QString> Rijndael::DecryptData(const QString& toDecrypt, const QString& PrivateKey)
{
    const auto cipher = CreateRijndaelCipher(PrivateKey);
    if (!cipher)
        return std::nullopt;
    auto enciphered = DecodeBase64(toDecrypt);
    if (!enciphered)
        return std::nullopt;
    const auto plain = cipher->Decrypt(std::move(*enciphered));
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}

} // namespace Quelt
