// A replay file of any bytes is either read into events in frame order or refused with a
// ContentError; what is read writes back out as a file that reads again and writes the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/replay.h"
#include "platform/content_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<app::ReplayEvent> events;
    try {
        events = app::ParseReplay(text, "fuzz.json");
    } catch (const platform::ContentError&) {
        return 0;
    }
    for (size_t i = 1; i < events.size(); ++i) {
        if (events[i].frame < events[i - 1].frame) {
            std::abort();  // the reader promises frame order
        }
    }
    const std::string once = app::WriteReplay(events);
    try {
        if (app::WriteReplay(app::ParseReplay(once, "again.json")) != once) {
            std::abort();
        }
    } catch (const platform::ContentError&) {
        std::abort();  // what the game wrote it must read
    }
    return 0;
}
