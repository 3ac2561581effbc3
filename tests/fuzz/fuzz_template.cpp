// A template file of any bytes is either built into objects or refused with a ContentError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/app_setup.h"
#include "platform/content_loader.h"
#include "platform/scene.h"
#include "platform/template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        app::RegisterComponentTypes();
        return true;
    }();
    (void)registered;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const nlohmann::json json = platform::ContentLoader::ParseJson(text, "fuzz.json");
        // A library of its own each time: the shared one keeps every replaced template alive.
        platform::TemplateLibrary library;
        const platform::TemplateAsset& asset = library.Add("fuzz/template", json, "fuzz.json");
        platform::Scene scene;
        platform::TemplateBuilder::Build(scene, asset, nullptr, nullptr, nullptr);
    } catch (const platform::ContentError&) {
    }
    return 0;
}
