#pragma once
#include <QString>
#include <utility>
#include <variant>

// A failure travels as a value. `type` names the service's own failure kind
// ("PlanServiceException", "AuthException", ...); an empty type is any other failure
// (transport, decoding) whose `message` is its text.
struct Failure {
    QString type;
    QString message;
    int status = 0; // HTTP status when there was a response

    bool isServiceFailure() const { return !type.isEmpty(); }
    bool is(const QString& t) const { return type == t; }
};

template <typename T>
class Result {
public:
    Result(T value) : _v(std::move(value)) {}
    Result(Failure f) : _v(std::move(f)) {}

    bool ok() const { return _v.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(_v); }
    T& value() { return std::get<0>(_v); }
    const Failure& failure() const { return std::get<1>(_v); }

private:
    std::variant<T, Failure> _v;
};

struct Unit {};
using VoidResult = Result<Unit>;
