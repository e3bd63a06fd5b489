#include "platform/device/android_values.h"

namespace platform {

AndroidValues::AndroidValues(std::initializer_list<QPair<QString, QString>> pairs)
{
    for (const auto& [name, text] : pairs)
        put(name, text);
}

void AndroidValues::put(const QString& name, const QString& text)
{
    for (auto& pair : m_pairs) {
        if (pair.first == name) {
            pair.second = text;
            return;
        }
    }
    m_pairs.append({name, text});
}

std::optional<QString> AndroidValues::value(const QString& name) const
{
    for (const auto& pair : m_pairs)
        if (pair.first == name)
            return pair.second;
    return std::nullopt;
}

} // namespace platform
