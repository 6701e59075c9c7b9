#pragma once

#include "community/service/community_service_error.h"

#include <functional>
#include <optional>
#include <utility>
#include <variant>

// The outcome of an asynchronous community call: a value or the error.
template <typename T>
class CommunityResult final {
public:
    CommunityResult(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    CommunityResult(CommunityServiceError error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(m_state); }
    T& value() { return std::get<0>(m_state); }
    const CommunityServiceError& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, CommunityServiceError> m_state;
};

template <>
class CommunityResult<void> final {
public:
    CommunityResult() = default;
    CommunityResult(CommunityServiceError error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const CommunityServiceError& error() const { return *m_error; }

private:
    std::optional<CommunityServiceError> m_error;
};

// Completions are called once, on the thread of the context object given
// with the call (the main thread for the stores), never before the call
// returns, and not at all once that context object is destroyed.
template <typename T>
using CommunityCompletion = std::function<void(CommunityResult<T>)>;
