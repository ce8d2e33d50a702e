#pragma once

#include <QString>

#include <map>
#include <optional>
#include <variant>
#include <vector>

// Any JSON value. Unlike QJsonValue it keeps doubles as they are (no integer/double split)
// and compares numbers as floating-point values.
class JSONValue {
public:
    using Array = std::vector<JSONValue>;
    using Object = std::map<QString, JSONValue>;
    enum class Kind { Bool, Number, String, Array, Object, Null };

    JSONValue() : m_value(nullptr) {}
    JSONValue(std::nullptr_t) : m_value(nullptr) {}
    JSONValue(bool b) : m_value(b) {}
    JSONValue(double d) : m_value(d) {}
    JSONValue(int i) : m_value(double(i)) {}
    JSONValue(const QString& s) : m_value(s) {}
    JSONValue(const char* s) : m_value(QString::fromUtf8(s)) {}
    JSONValue(Array a) : m_value(std::move(a)) {}
    JSONValue(Object o) : m_value(std::move(o)) {}

    Kind kind() const { return Kind(m_value.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // The number of a number, a numeric text read as a number, else nothing.
    std::optional<double> toDouble() const;
    std::optional<bool> toBool() const;
    std::optional<QString> toString() const;

    const Array* array() const { return std::get_if<Array>(&m_value); }
    const Object* object() const { return std::get_if<Object>(&m_value); }

    bool operator==(const JSONValue& other) const { return m_value == other.m_value; }

private:
    std::variant<bool, double, QString, Array, Object, std::nullptr_t> m_value;
};

// Reads a text as one floating-point literal: optional sign, then decimal digits with an
// optional point and exponent, or 0x hex digits with an optional binary exponent, or
// inf/infinity/nan in any case. No blanks anywhere; overflow and underflow to zero fail.
// The reading never depends on the user's locale.
std::optional<double> parseNumericText(const QString& text);
