/*
 * Feeds an enum field names and numbers through a JSON template and checks that what lies outside
 * the list of names is refused. Each row becomes a template of its own, which is either
 * instantiated and read back or expected to throw a ContentError with the field's pointer.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/component.h"
#include "platform/component_registry.h"
#include "platform/content_loader.h"
#include "platform/field_reader.h"
#include "platform/template_library.h"
#include "support/names.h"
#include "support/world.h"

namespace {

enum class Weather { Clear, Rain, Fog };

class WeatherVane : public platform::Component {
public:
    Weather weather = Weather::Clear;
    void ReadFields(platform::FieldReader& fields) override {
        // The names must stand in the order of the enumerators, because a number in the JSON
        // counts along this list: 2 means Fog.
        fields.ReadEnum("weather", weather, {"Clear", "Rain", "Fog"});
    }
};

TEST(TemplateEnumTest, NamesAndNumbersInRangeAreRead_OnePastTheLastNameIsAContentError) {
    platform::ComponentRegistry::Instance().Register<WeatherVane>("WeatherVane");
    // The value is pasted into the JSON as it stands, so names carry their own quotes. For rows
    // that are not valid, the expected value is not looked at.
    const struct {
        const char* value;
        bool valid;
        Weather expected;
    } cases[] = {
        {R"("Fog")", true, Weather::Fog}, {"0", true, Weather::Clear},
        {"2", true, Weather::Fog},     // the last name, by number
        {"3", false, Weather::Clear},  // one past it
        {"-1", false, Weather::Clear},    {R"("fog")", false, Weather::Clear},
    };
    int32_t n = 0;
    for (const auto& c : cases) {
        const std::string id = platform_test::Numbered("test/weather_", n++);
        const std::string json = std::string(R"({"name": "vane", "components": [)") +
                                 R"({"type": "WeatherVane", "weather": )" + c.value + "}]}";
        platform_test::World world;
        try {
            const auto& asset =
                platform::TemplateLibrary::Instance().Add(id, nlohmann::json::parse(json));
            const WeatherVane* vane = world.scene.Instantiate(asset).GetComponent<WeatherVane>();
            // Getting here means nothing was thrown, which is wrong for an invalid row.
            ASSERT_TRUE(c.valid) << c.value << " was accepted";
            ASSERT_NE(vane, nullptr);
            EXPECT_EQ(vane->weather, c.expected) << c.value;
        } catch (const platform::ContentError& error) {
            EXPECT_FALSE(c.valid) << c.value << ": " << error.what();
            const std::string what = error.what();
            EXPECT_NE(what.find("/components/0/weather: expected one of: "), std::string::npos)
                << what;
        }
    }
    // The library outlives this test, so its templates are removed again.
    platform::TemplateLibrary::Instance().Clear();
}

}  // namespace
