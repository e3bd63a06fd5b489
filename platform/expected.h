#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace platform {

// The error side of an Expected: a text that says what went wrong, for a person.
struct Unexpected {
    QString error;
};

inline Unexpected unexpected(QString error)
{
    return Unexpected{std::move(error)};
}

// A value, or the text of the error that kept it from being made.
template <typename T> class Expected {
public:
    Expected(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Expected(Unexpected failure) : m_state(std::in_place_index<1>, std::move(failure.error)) {}

    bool has_value() const { return m_state.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const QString& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, QString> m_state;
};

// Success without a value, or an error text.
template <> class Expected<void> {
public:
    Expected() = default;
    Expected(Unexpected failure) : m_error(std::move(failure.error)) {}

    bool has_value() const { return !m_error.has_value(); }
    explicit operator bool() const { return has_value(); }
    const QString& error() const { return *m_error; }

private:
    std::optional<QString> m_error;
};

} // namespace platform
