// A screen's own state, described for dumps: a small tree of plain values (null, booleans,
// whole numbers, numbers, text, lists and named members). Screens build it on request, so
// what a dump shows is always read from the live members, never from a copy kept beside them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/types.h"

namespace engine {

class StateValue {
public:
    using List = std::vector<StateValue>;
    using Members = std::vector<std::pair<std::string, StateValue>>;
    enum class Kind { Null, Bool, Int, Number, Text, List, Object };

    // Null.
    StateValue() = default;
    StateValue(bool b) : m_value(b) {}
    StateValue(int i) : m_value(static_cast<int64_t>(i)) {}
    StateValue(unsigned i) : m_value(static_cast<int64_t>(i)) {}
    StateValue(long i) : m_value(static_cast<int64_t>(i)) {}
    StateValue(long long i) : m_value(static_cast<int64_t>(i)) {}
    StateValue(unsigned long i) : m_value(static_cast<int64_t>(i)) {}
    StateValue(unsigned long long i) : m_value(static_cast<int64_t>(i)) {}
    StateValue(float f) : m_value(static_cast<double>(f)) {}
    StateValue(double f) : m_value(f) {}
    StateValue(const char* text) : m_value(std::string(text ? text : "")) {}
    StateValue(std::string text) : m_value(std::move(text)) {}
    // A point reads as the list [x, y].
    StateValue(Vec2 p) : m_value(std::make_shared<List>(List{StateValue(p.x), StateValue(p.y)})) {}

    static StateValue list() { return StateValue(std::make_shared<List>()); }
    static StateValue object() { return StateValue(std::make_shared<Members>()); }

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Appends to a list (a null value becomes a list first).
    StateValue& push(StateValue item);
    // Sets a named member of an object (a null value becomes an object first); members keep
    // the order in which they were first set.
    StateValue& set(std::string name, StateValue value);

    bool asBool() const { return std::get<bool>(m_value); }
    int64_t asInt() const { return std::get<int64_t>(m_value); }
    double asNumber() const { return std::get<double>(m_value); }
    const std::string& asText() const { return std::get<std::string>(m_value); }
    const List& asList() const { return *std::get<std::shared_ptr<List>>(m_value); }
    const Members& asObject() const { return *std::get<std::shared_ptr<Members>>(m_value); }
    // The member of that name in an object, or null when absent (or not an object).
    const StateValue* member(const std::string& name) const;

private:
    explicit StateValue(std::shared_ptr<List> l) : m_value(std::move(l)) {}
    explicit StateValue(std::shared_ptr<Members> m) : m_value(std::move(m)) {}

    std::variant<std::monostate, bool, int64_t, double, std::string, std::shared_ptr<List>, std::shared_ptr<Members>>
        m_value;
};

// A list of the entries first..last of an array, placed at their own indices: a list read as
// list[i] gives entry i, and the indices below `first` that the array does not use are null.
template <class T>
StateValue indexedList(const T* entries, int first, int last) {
    StateValue out = StateValue::list();
    for (int i = 0; i < first; ++i) out.push(StateValue());
    for (int i = first; i <= last; ++i) out.push(StateValue(entries[i]));
    return out;
}

}  // namespace engine
