// A template file of any bytes is either built into objects or refused with a ContentError, and
// never loads a file from outside the content folder: the content is a copy of the shipped one
// with a link that leads out, and beyond the folder lies a template whose only component stops
// the run the moment it is read (tests/fuzz/template.dict names the ways out).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "app/app_setup.h"
#include "platform/component.h"
#include "platform/component_registry.h"
#include "platform/content_loader.h"
#include "platform/field_reader.h"
#include "platform/scene.h"
#include "platform/template_library.h"

namespace {

namespace fs = std::filesystem;

class Escaped : public platform::Component {
public:
    void ReadFields(platform::FieldReader& fields) override {
        std::fprintf(stderr, "a file outside the content folder was loaded from %s\n",
                     fields.file().c_str());
        std::abort();
    }
};

// Fixed places, so the dictionary can name them: /tmp/roadwise_fuzz/outside/x.json lies
// outside the content folder /tmp/roadwise_fuzz/content, which links to it as link_out.
void LayOutContent() {
    const fs::path base = "/tmp/roadwise_fuzz";
    const fs::path content = base / "content";
    fs::create_directories(base / "outside");
    std::ofstream(base / "outside" / "x.json") << R"({"components": [{"type": "FuzzEscaped"}]})";
    std::error_code ignored;
    if (!fs::exists(content / "strings.csv", ignored)) {
        fs::copy(platform::ContentLoader::DefaultRoot(), content,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing, ignored);
    }
    if (!fs::is_symlink(content / "link_out", ignored)) {
        fs::create_directory_symlink(base / "outside", content / "link_out", ignored);
    }
    platform::TemplateLibrary::Instance().loader().SetRoot(content);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        app::RegisterComponentTypes();
        platform::ComponentRegistry::Instance().Register<Escaped>("FuzzEscaped");
        LayOutContent();
        return true;
    }();
    (void)registered;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const nlohmann::json json = platform::ContentLoader::ParseJson(text, "fuzz.json");
        // A library of its own each time: the shared one keeps every replaced template alive.
        platform::TemplateLibrary library;
        library.loader().SetRoot(platform::TemplateLibrary::Instance().loader().root());
        const platform::TemplateAsset& asset = library.Add("fuzz/template", json, "fuzz.json");
        platform::Scene scene;
        platform::TemplateBuilder::Build(scene, asset, nullptr, nullptr, nullptr);
    } catch (const platform::ContentError&) {
    }
    return 0;
}
