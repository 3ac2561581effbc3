#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/box_collider.h"
#include "platform/component.h"
#include "platform/component_registry.h"
#include "platform/game_object.h"

namespace platform_test {

// Logs every engine hook it receives, so a test can check the lifecycle order in one assertion.
class Recorder : public platform::Component {
public:
    // One log shared by every recorder; each line is "<object name>.<hook>".
    static inline std::vector<std::string>* log = nullptr;

protected:
    void OnCreated() override { Write("created"); }
    void OnEnabled() override { Write("enabled"); }
    void OnStart() override { Write("start"); }
    void OnFrame() override { Write("frame"); }
    void OnLateFrame() override { Write("late"); }
    void OnDisabled() override { Write("disabled"); }
    void OnDestroyed() override { Write("destroyed"); }
    void OnTriggerEntered(platform::BoxCollider& other) override {
        Write("enter:" + other.gameObject().name());
    }
    void OnTriggerLeft(platform::BoxCollider& other) override {
        Write("leave:" + other.gameObject().name());
    }

private:
    void Write(const std::string& what) {
        if (log != nullptr) {
            log->push_back(gameObject().name() + "." + what);
        }
    }
};

// Runs what a test gives it from inside the engine hooks, to change the scene while the scene
// is walking it.
class Scripted : public platform::Component {
public:
    using Action = std::function<void(Scripted& self)>;
    using TriggerAction = std::function<void(Scripted& self, platform::BoxCollider& other)>;
    Action onEnabled;
    Action onDisabled;
    Action onDestroyed;
    Action onFrame;
    TriggerAction onTriggerEntered;

protected:
    void OnEnabled() override { Run(onEnabled); }
    void OnDisabled() override { Run(onDisabled); }
    void OnDestroyed() override { Run(onDestroyed); }
    void OnFrame() override { Run(onFrame); }
    void OnTriggerEntered(platform::BoxCollider& other) override {
        if (onTriggerEntered) {
            onTriggerEntered(*this, other);
        }
    }

private:
    void Run(const Action& action) {
        if (action) {
            action(*this);
        }
    }
};

// Templates name the recorder "Recorder"; every test that builds one registers it here.
inline void RegisterRecorder() {
    platform::ComponentRegistry::Instance().Register<Recorder>("Recorder");
}

}  // namespace platform_test
