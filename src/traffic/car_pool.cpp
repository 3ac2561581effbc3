/*
 * Reads car pool files into CarPool objects and keeps one per id. Load looks the id up in a shared
 * map and, on a miss, fetches the JSON through the template library's loader, hands it to Parse
 * and stores the result. Parse checks the entries and resolves their templates, so bad content
 * ends in a ContentError and not in a half-filled pool.
 */
#include "traffic/car_pool.h"

#include <map>
#include <memory>

#include "platform/content_loader.h"
#include "platform/template_library.h"

namespace game {

namespace {

// No code here erases an entry, so the references Load hands out stay valid as more pools are
// added. std::less<> lets the search take a string_view without building a string.
std::map<std::string, std::unique_ptr<CarPool>, std::less<>>& LoadedPools() {
    static std::map<std::string, std::unique_ptr<CarPool>, std::less<>> pools;
    return pools;
}

}  // namespace

const CarPool& CarPool::Load(std::string_view id) {
    auto& pools = LoadedPools();
    if (const auto found = pools.find(id); found != pools.end()) {
        return *found->second;
    }
    const std::string file = std::string(id) + ".json";
    const nlohmann::json document = platform::TemplateLibrary::Instance().loader().LoadJson(file);
    // The map changes only after Parse has succeeded: if it throws, nothing is kept and a later
    // Load of the same id reads the file again.
    auto pool = std::make_unique<CarPool>(Parse(document, file));
    pool->id = std::string(id);
    // Taken before the move below, which empties `pool` but leaves the CarPool itself where it is.
    const CarPool& loaded = *pool;
    pools.emplace(std::string(id), std::move(pool));
    return loaded;
}

CarPool CarPool::Parse(const nlohmann::json& document, const std::string& file) {
    auto& library = platform::TemplateLibrary::Instance();
    const platform::JsonReader root(file, document);
    const platform::JsonReader cars = root.RequireArray("Cars");
    CarPool pool;
    if (cars.json().empty()) {
        throw platform::ContentError::AtPointer(file, cars.pointer(), "a car pool needs a car");
    }
    const size_t count =
        cars.SizeAtMost(static_cast<size_t>(platform::content_limits::kListEntries));
    for (size_t i = 0; i < count; ++i) {
        const std::string pointer = cars.pointer() + "/" + std::to_string(i);
        const nlohmann::json& entry = cars.json()[i];
        if (!entry.is_object() || !entry.contains("car") || !entry["car"].is_string()) {
            throw platform::ContentError::AtPointer(file, pointer + "/car",
                                                    "expected the id of a car template");
        }
        // A length of 0 is a number and passes this test; it is left to the checks on the
        // converted value below.
        if (!entry.contains("length") || !entry["length"].is_number()) {
            throw platform::ContentError::AtPointer(file, pointer + "/length",
                                                    "expected a length above 0");
        }
        const float length = cars[i].Field("length").AsIn<float>(platform::content_limits::kLength);
        if (length <= 0.0f) {
            cars[i].Field("length").Fail("expected a length above 0");
        }
        const std::string id = entry["car"].get<std::string>();
        const platform::TemplateAsset* model = nullptr;
        try {
            model = &library.Load(id);
        } catch (const platform::ContentError& error) {
            // A missing or refused name is the pool's mistake; a broken template says where.
            if (error.file() == id + ".json" && error.pointer().empty() && error.line() == 0) {
                cars[i].Field("car").Fail(error.what());
            }
            throw;
        }
        // The entry holds a bare pointer and does not own the template, which must outlive the
        // pool.
        pool.Cars.emplace_back(model, length);
    }
    return pool;
}

}  // namespace game
