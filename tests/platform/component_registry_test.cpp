#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_setup.h"
#include "platform/component.h"
#include "platform/component_registry.h"

namespace {

class Wheel : public platform::Component {};
class Spoke : public platform::Component {};

using platform::ComponentRegistry;

void RegisterWheel(const char* name) {
    ComponentRegistry::Instance().Register<Wheel>(name);
}

// One place registers each name: the same registration run again is harmless, a second
// place or a second type under a taken name is refused, and the first one stays.
TEST(ComponentRegistryTest, ANameHasOneRegistrationPlace) {
    struct Case {
        const char* name;
        std::function<void(const char*)> second;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"test.registry.again", RegisterWheel, false},
        {"test.registry.elsewhere",
         [](const char* name) { ComponentRegistry::Instance().Register<Wheel>(name); }, true},
        {"test.registry.othertype",
         [](const char* name) { ComponentRegistry::Instance().Register<Spoke>(name); }, true},
    };
    for (const Case& c : cases) {
        RegisterWheel(c.name);
        const ComponentRegistry::Factory first = ComponentRegistry::Instance().Find(c.name);
        ASSERT_NE(first, nullptr);
        if (c.refused) {
            try {
                c.second(c.name);
                ADD_FAILURE() << c.name << ": a second registration was taken";
            } catch (const std::logic_error& error) {
                const std::string message = error.what();
                EXPECT_NE(message.find(c.name), std::string::npos) << message;
                EXPECT_NE(message.find("component_registry_test.cpp:"), std::string::npos)
                    << "both places are named: " << message;
            }
        } else {
            EXPECT_NO_THROW(c.second(c.name)) << c.name;
        }
        EXPECT_EQ(ComponentRegistry::Instance().Find(c.name), first) << c.name;
        EXPECT_NE(dynamic_cast<Wheel*>(first().get()), nullptr) << c.name;
    }
}

// Every module registers its own types, once: the game's whole registration runs again and
// again (each mode's start-up, each test's set-up) without meeting a name another module took.
TEST(ComponentRegistryTest, TheGamesRegistration_GivesEachNameOneOwner) {
    EXPECT_NO_THROW(app::RegisterComponentTypes());
    EXPECT_NO_THROW(app::RegisterComponentTypes());
    EXPECT_NE(ComponentRegistry::Instance().Find("CarAudioController"), nullptr);
}

}  // namespace
