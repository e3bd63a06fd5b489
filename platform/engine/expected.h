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
template <typename T> class [[nodiscard]] Expected {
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

// Success without a value, or an error text. A success may carry a warning: what went wrong
// on the way without keeping the work from being done (a file written without its backup).
template <> class [[nodiscard]] Expected<void> {
public:
    Expected() = default;
    Expected(Unexpected failure) : m_error(std::move(failure.error)) {}

    static Expected with_warning(QString warning)
    {
        Expected done;
        done.m_warning = std::move(warning);
        return done;
    }

    bool has_value() const { return !m_error.has_value(); }
    explicit operator bool() const { return has_value(); }
    const QString& error() const { return *m_error; }

    bool has_warning() const { return m_warning.has_value(); }
    const QString& warning() const { return *m_warning; }

private:
    std::optional<QString> m_error;
    std::optional<QString> m_warning;
};

} // namespace platform
