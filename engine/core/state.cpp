/*
 * Builds and searches nested lists and named members, whose storage is shared between copies until
 * one of them is edited.
 */
#include "engine/state.h"

namespace engine {

StateValue& StateValue::push(StateValue item) {
    if (isNull()) m_value = std::make_shared<List>();
    // Only a null value turns into a list; one already holding another kind makes std::get throw.
    auto& list = std::get<std::shared_ptr<List>>(m_value);
    if (list.use_count() > 1) list = std::make_shared<List>(*list);  // copies never share edits
    list->push_back(std::move(item));
    return *this;
}

StateValue& StateValue::set(std::string name, StateValue value) {
    if (isNull()) m_value = std::make_shared<Members>();
    auto& members = std::get<std::shared_ptr<Members>>(m_value);
    if (members.use_count() > 1) members = std::make_shared<Members>(*members);
    // A name already present keeps its place and gets the new value, so set adds no duplicates and
    // keeps first-set order.
    for (auto& [key, existing] : *members) {
        if (key == name) {
            existing = std::move(value);
            return *this;
        }
    }
    members->emplace_back(std::move(name), std::move(value));
    return *this;
}

const StateValue* StateValue::member(const std::string& name) const {
    if (kind() != Kind::Object) return nullptr;
    for (const auto& [key, value] : asObject()) {
        if (key == name) return &value;
    }
    return nullptr;
}

}  // namespace engine
