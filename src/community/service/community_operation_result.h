#pragma once

#include "community/service/community_service_error.h"

#include <functional>
#include <optional>
#include <utility>
#include <variant>

// Why a store operation failed: the service's (or the keyring's) error, or a
// cancellation when the session changed while the operation waited, so its
// result no longer belongs to the session that is current.
class CommunityOperationError final {
public:
    CommunityOperationError(CommunityServiceError error) : m_error(std::move(error)) {}
    static CommunityOperationError cancellation() { return CommunityOperationError(); }

    bool isCancellation() const { return !m_error.has_value(); }
    // The service's error; absent for a cancellation.
    const std::optional<CommunityServiceError>& serviceError() const { return m_error; }
    // Whether the request may still have been carried out: a cancellation
    // (the session changed while it ran) or such a service error.
    bool leavesOutcomeUnknown() const { return !m_error || m_error->leavesOutcomeUnknown(); }

    friend bool operator==(const CommunityOperationError&, const CommunityOperationError&) = default;

private:
    CommunityOperationError() = default;
    std::optional<CommunityServiceError> m_error;
};

// The outcome of a store operation that hands its caller a result.
template <typename T>
class CommunityOperationResult final {
public:
    CommunityOperationResult(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    CommunityOperationResult(CommunityOperationError error) : m_state(std::in_place_index<1>, std::move(error)) {}
    CommunityOperationResult(CommunityServiceError error)
        : m_state(std::in_place_index<1>, CommunityOperationError(std::move(error))) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(m_state); }
    const CommunityOperationError& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, CommunityOperationError> m_state;
};

template <>
class CommunityOperationResult<void> final {
public:
    CommunityOperationResult() = default;
    CommunityOperationResult(CommunityOperationError error) : m_error(std::move(error)) {}
    CommunityOperationResult(CommunityServiceError error) : m_error(CommunityOperationError(std::move(error))) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const CommunityOperationError& error() const { return *m_error; }

private:
    std::optional<CommunityOperationError> m_error;
};

template <typename T>
using CommunityOperationCompletion = std::function<void(CommunityOperationResult<T>)>;
