#pragma once

#include "core/Report.h"

#include <optional>
#include <utility>

// The answer of a step whose failure its caller must handle: the value, or the error why there
// is none. A step that reports its own errors says so; its caller then only decides what
// follows. Error number 0 is a step the operator declined or cancelled: nothing to report.
// The audio library, below this layer, has its own.
template <typename T = void>
class Result
{
public:
    Result(T value)
        : m_value(std::move(value))
    {}
    Result(RunError error)
        : m_error(std::move(error))
    {}
    static Result cancelled() { return Result(RunError{}); }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    bool isCancelled() const { return !ok() && m_error.number == 0; }
    // Only when ok().
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    // Only when not ok().
    const RunError &error() const { return m_error; }

private:
    std::optional<T> m_value;
    RunError m_error;
};

// A step that gives nothing back but whether it was done.
template <>
class Result<void>
{
public:
    Result() = default;
    Result(RunError error)
        : m_error(std::move(error))
    {}
    static Result cancelled() { return Result(RunError{}); }

    bool ok() const { return !m_error; }
    explicit operator bool() const { return ok(); }
    bool isCancelled() const { return m_error && m_error->number == 0; }
    // Only when not ok().
    const RunError &error() const { return *m_error; }

private:
    std::optional<RunError> m_error;
};
