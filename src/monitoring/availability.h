#pragma once

#include <QString>

#include <utility>
#include <variant>

// A value that a source either reports (`available`) or cannot give
// (`unavailable`, with a text that says why).
template <typename T>
class Availability {
public:
    static Availability available(T value) { return Availability(std::move(value)); }
    static Availability unavailable(QString reason) { return Availability(Reason{std::move(reason)}); }

    bool isAvailable() const { return std::holds_alternative<T>(m_state); }
    // The payload, or nullptr when unavailable.
    const T* value() const { return std::get_if<T>(&m_state); }
    // Why the value is missing; empty when available.
    QString unavailableReason() const {
        const Reason* reason = std::get_if<Reason>(&m_state);
        return reason ? reason->text : QString();
    }

    friend bool operator==(const Availability&, const Availability&) = default;

private:
    struct Reason {
        QString text;
        friend bool operator==(const Reason&, const Reason&) = default;
    };
    explicit Availability(T value) : m_state(std::move(value)) {}
    explicit Availability(Reason reason) : m_state(std::move(reason)) {}

    std::variant<T, Reason> m_state;
};
