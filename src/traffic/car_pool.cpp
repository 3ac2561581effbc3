/*
 * Turns JSON lists of car models into pools and keeps each one in a process-wide map, so that a
 * second request for an id returns the same object without reading the file again. Load searches
 * the map, passes the JSON to Parse on a miss and stores the result. Parse rejects an empty list
 * or a malformed entry by throwing.
 */
#include "traffic/car_pool.h"

#include <cmath>
#include <map>
#include <memory>

#include "platform/content_loader.h"
#include "platform/template.h"

namespace game {

namespace {

std::map<std::string, std::unique_ptr<CarPool>, std::less<>>& LoadedPools() {
    static std::map<std::string, std::unique_ptr<CarPool>, std::less<>> pools;
    return pools;
}

}  // namespace

const CarPool& CarPool::Load(std::string_view id) {
    auto& pools = LoadedPools();
    // The map's std::less<> lets this search use the string_view directly, without building a
    // string.
    if (const auto found = pools.find(id); found != pools.end()) {
        return *found->second;
    }
    const std::string file = std::string(id) + ".json";
    const nlohmann::json document = platform::TemplateLibrary::Instance().loader().LoadJson(file);
    // Nothing is stored until Parse has returned, so a throw leaves no entry behind and the next
    // Load reads the file again.
    auto pool = std::make_unique<CarPool>(Parse(document, file));
    pool->id = std::string(id);
    // Taken before the move: the pool's address stays the same when the map takes ownership, while
    // `pool` itself becomes null.
    const CarPool& loaded = *pool;
    pools.emplace(std::string(id), std::move(pool));
    return loaded;
}

// The returned pool has an empty id; Load fills it in.
CarPool CarPool::Parse(const nlohmann::json& document, const std::string& file) {
    auto& library = platform::TemplateLibrary::Instance();
    const platform::JsonReader root(file, document);
    const platform::JsonReader cars = root.RequireArray("Cars");
    CarPool pool;
    if (cars.json().empty()) {
        throw platform::ContentError::AtPointer(file, cars.pointer(), "a car pool needs a car");
    }
    for (size_t i = 0; i < cars.json().size(); ++i) {
        const std::string pointer = cars.pointer() + "/" + std::to_string(i);
        const nlohmann::json& entry = cars.json()[i];
        // The order matters: reading a missing key from a const JSON object is undefined, so
        // contains must come before the lookup.
        if (!entry.is_object() || !entry.contains("car") || !entry["car"].is_string()) {
            throw platform::ContentError::AtPointer(file, pointer + "/car",
                                                    "expected the id of a car template");
        }
        if (!entry.contains("length") || !entry["length"].is_number() ||
            !std::isfinite(entry["length"].get<double>()) || entry["length"].get<double>() <= 0.0) {
            throw platform::ContentError::AtPointer(file, pointer + "/length",
                                                    "expected a length above 0");
        }
        const platform::TemplateAsset& model = library.Load(entry["car"].get<std::string>());
        pool.Cars.emplace_back(&model, entry["length"].get<float>());
    }
    return pool;
}

}  // namespace game
