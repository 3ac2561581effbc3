#pragma once

#include <optional>
#include <string>

#include "platform/component.h"

namespace game {

// Sits in the loader scene beside the splash: when it starts it asks for the game scene. The
// host loads it and switches to it once it is built, so the splash shows meanwhile.
class LoaderScript : public platform::Component {
public:
    std::string sceneToLoad = "scenes/game";

    // The scene asked for and not yet taken by the host.
    static std::optional<std::string> TakeRequest();
    static bool HasRequest() { return request_.has_value(); }

    void ReadFields(platform::FieldReader& fields) override;

protected:
    // The splash after it speaks the stored language from its first frame.
    void OnCreated() override;
    void OnStart() override { request_ = sceneToLoad; }

private:
    static inline std::optional<std::string> request_;
};

// Keeps the screen awake for as long as the game runs.
class ApplicationManager : public platform::Component {
protected:
    void OnStart() override;
};

}  // namespace game
