/*
 * Keeps one process-wide table from component names to factories, filled by Register and read by
 * Find.
 */
#include "platform/component_registry.h"

#include <stdexcept>
#include <string>

#include "platform/box_collider.h"

namespace platform {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Register(std::string_view name, Factory factory, const char* file,
                                 int line) {
    // An entry already present is left untouched, so `first` is either the new one or the earlier
    // registration to compare with.
    const auto [it, added] = factories_.try_emplace(std::string(name), Entry{factory, file, line});
    const Entry& first = it->second;
    if (added ||
        (first.factory == factory && first.line == line && std::string_view(first.file) == file)) {
        return;
    }
    throw std::logic_error("component type \"" + std::string(name) + "\" registered at " + file +
                           ":" + std::to_string(line) + " is registered already, at " + first.file +
                           ":" + std::to_string(first.line));
}

ComponentRegistry::Factory ComponentRegistry::Find(std::string_view name) const {
    // The map's transparent comparison allows lookup by string_view without building a string; an
    // unknown name gives null.
    const auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second.factory;
}

void RegisterPlatformComponents() {
    ComponentRegistry::Instance().Register<BoxCollider>("BoxCollider");
}

}  // namespace platform
