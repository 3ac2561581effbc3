// A catalogue file of any bytes is either read or refused with a ContentError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/app_setup.h"
#include "platform/content_loader.h"
#include "road/segment_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Set on the first call only: the fuzzer calls this function many times in one process, and
    // registration is needed once.
    static const bool registered = [] {
        app::RegisterComponentTypes();
        return true;
    }();
    (void)registered;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Only a ContentError counts as a refusal; any other exception leaves the function and ends
    // the fuzzing run.
    try {
        std::vector<game::SegmentCatalogue::Document> documents;
        documents.push_back({"fuzz.json", platform::ContentLoader::ParseJson(text, "fuzz.json")});
        (void)game::SegmentCatalogue::Parse(documents);
    } catch (const platform::ContentError&) {
    }
    return 0;
}
