/*
 * Shows one screen with the interface's widgets in it, either live in a window or as a single
 * screenshot. The screen is built from a template whose named actions are bound to handlers of one
 * object, which then finds the widgets by path and changes their texts, colours and sprites.
 * Wording tables indexed by language drive the texts, so a language switch rewrites the labels in
 * place without rebuilding the screen. One frame has to be stepped after building, before the tile
 * row can be scrolled to its starting position.
 */
#include "app/tools/ui_gallery.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_setup.h"
#include "app/frame_capture.h"
#include "app/frame_loop.h"
#include "app/game_world.h"
#include "platform/application.h"
#include "platform/backends/gl_renderer.h"
#include "platform/backends/sdl_window.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_components.h"
#include "platform/ui/screen_builder.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/text.h"

namespace app {

namespace {

using platform::GameObject;
using platform::Ref;

constexpr int32_t kDefaultScreenshotFrames = 10;
// A normalized position along the row, so it does not depend on the number of tiles.
constexpr float kStartScroll = 0.35f;
constexpr float kTileSpacing = 450.0f;

// Unscoped, so that a language can index the text arrays directly. The order must match the order
// of the texts in every table below, and kLanguageCount must stay last because it sizes them.
enum Language : size_t { English, Polish, kLanguageCount };

// The path is looked up from the gallery's root object. A path that leads to no text component is
// skipped without a message, so renaming an object in the template means changing it here too.
struct Wording {
    const char* path;
    std::array<const char*, kLanguageCount> text;
};

// Every text of the gallery by the object that shows it.
const Wording kWordings[] = {
    {"TopBar/Title", {"Roadwise · UI gallery", "Roadwise · galeria interfejsu"}},
    {"TextPanel/Heading", {"Text", "Tekst"}},
    {"TextPanel/Paragraph",
     {"Keep to the speed limit in special-care zones to earn bonus points. Never overtake across "
      "a double continuous line, and wait until the barriers of a rail crossing have fully risen "
      "before you drive on.",
      "Trzymaj się ograniczenia prędkości w strefach szczególnej ostrożności, a zdobędziesz punkty "
      "bonusowe. Nigdy nie wyprzedzaj na podwójnej linii ciągłej i zaczekaj, aż zapory przejazdu "
      "kolejowego całkowicie się podniosą, zanim ruszysz dalej."}},
    {"TextPanel/Rich",
     {"<b>Bold</b>, <color=#ffc83d>coloured</color> and <size=44>bigger</size> text",
      "<b>Pogrubiony</b>, <color=#ffc83d>kolorowy</color> i <size=44>większy</size> tekst"}},
    {"TextPanel/Alignment/Left", {"Left", "Do lewej"}},
    {"TextPanel/Alignment/Centre", {"Centre", "Do środka"}},
    {"TextPanel/Alignment/Right", {"Right", "Do prawej"}},
    {"IconPanel/Heading", {"Icons", "Ikony"}},
    {"ButtonPanel/Heading", {"Buttons", "Przyciski"}},
    {"ButtonPanel/Play/Label", {"PLAY", "GRAJ"}},
    {"ButtonPanel/Settings/Label", {"SETTINGS", "USTAWIENIA"}},
    {"ButtonPanel/Locked/Label", {"LOCKED", "ZAMKNIĘTE"}},
    {"ScrollPanel/Heading", {"Scroll view", "Widok przewijany"}},
    {"Brake/Label", {"BRAKE", "HAMULEC"}},
    {"Gas/Label", {"GAS", "GAZ"}},
};

// The value reads the same in both languages; only the track is translated. Tiles that are not
// earned are drawn in grey.
struct TileWording {
    const char* value;
    std::array<const char*, kLanguageCount> track;
    bool earned;
};

// The order here is the order along the row. The number of entries also sets the width of the
// scrolled content, so a tile can be added without touching the layout code.
const TileWording kTiles[] = {
    {"100 m", {"Distance", "Dystans"}, true}, {"1000", {"Score", "Wynik"}, true},
    {"0:30", {"Time", "Czas"}, true},         {"250 m", {"Distance", "Dystans"}, true},
    {"2500", {"Score", "Wynik"}, true},       {"1:00", {"Time", "Czas"}, true},
    {"500 m", {"Distance", "Dystans"}, true}, {"5000", {"Score", "Wynik"}, true},
    {"2:00", {"Time", "Czas"}, false},        {"1000 m", {"Distance", "Dystans"}, false},
    {"10000", {"Score", "Wynik"}, false},     {"5:00", {"Time", "Czas"}, false},
};

// Shown until the first action reports something.
const std::array<const char*, kLanguageCount> kStatusIdle = {"Tap, hold or drag anything",
                                                             "Dotknij, przytrzymaj, przeciągnij"};

// What the gallery's buttons change.
class Gallery {
public:
    // The steps depend on each other: Find needs root_, BuildTiles needs Find, and SetLanguage
    // fills in the tiles that BuildTiles has made. The handlers capture this, so the object must
    // not be copied or moved while the screen can still call them.
    Gallery(platform::Scene& scene, platform::Transform& canvas, Language language)
        : language_(language) {
        const platform::ScreenActions actions = {
            {"Play", [this] { Clicked("PLAY", "GRAJ"); }},
            {"Settings", [this] { Clicked("SETTINGS", "USTAWIENIA"); }},
            {"TileTapped", [this] { Clicked("tile", "kafelek"); }},
            {"ToggleMusic", [this] { Toggle(musicOn_, "TopBar/Music", "music"); }},
            {"ToggleSound", [this] { Toggle(soundOn_, "TopBar/Sound", "sound"); }},
            {"English", [this] { SetLanguage(English); }},
            {"Polish", [this] { SetLanguage(Polish); }},
            {"Back", [] { platform::Application::Quit(); }},
            {"Pause", [this] { Status("pause", "pauza"); }},
            {"BrakePress", [this] { Status("brake held", "hamulec wciśnięty"); }},
            {"BrakeRelease", [this] { Status("brake released", "hamulec puszczony"); }},
            {"GasPress", [this] { Status("gas held", "gaz wciśnięty"); }},
            {"GasRelease", [this] { Status("gas released", "gaz puszczony"); }},
        };
        GameObject& root = platform::BuildScreen(scene, "ui/gallery", actions, &canvas);
        root_ = Ref<GameObject>(root);
        BuildTiles(scene, actions);
        SetLanguage(language_);
    }

    // Once the first layout is known: show the row part way along.
    void ScrollToStart() {
        if (auto* scroll = Find<platform::ScrollRect>("ScrollPanel/ScrollView")) {
            scroll->SetHorizontalNormalizedPosition(kStartScroll);
        }
    }

private:
    // Gives nullptr when the root is gone, the path leads nowhere or the object lacks the
    // component, so callers check the result and leave out that one change.
    template <class T>
    T* Find(std::string_view path) const {
        GameObject* root = root_.Get();
        platform::Transform* found = root != nullptr ? root->transform().Find(path) : nullptr;
        return found != nullptr ? found->gameObject().GetComponent<T>() : nullptr;
    }

    void SetText(std::string_view path, std::string_view text) {
        if (auto* label = Find<platform::Text>(path)) {
            label->SetText(text);
        }
    }

    // Without the scroll content no tiles are made and tiles_ stays empty, which SetLanguage copes
    // with.
    void BuildTiles(platform::Scene& scene, const platform::ScreenActions& actions) {
        auto* content = Find<platform::RectTransform>("ScrollPanel/ScrollView/Content");
        if (content == nullptr) {
            return;
        }
        const platform::TemplateAsset& tile =
            platform::TemplateLibrary::Instance().Load("ui/gallery_tile");
        // The template is checked once, ahead of the loop; binding is done for each instance, as
        // every tile has its own objects.
        platform::CheckScreenActions(tile, actions);
        const float count = static_cast<float>(std::size(kTiles));
        // Twelve tiles at 450 make the content 5400 wide; its height stays as the template set it.
        content->SetSizeDelta({count * kTileSpacing, content->sizeDelta().y});
        for (size_t i = 0; i < std::size(kTiles); ++i) {
            GameObject& made = scene.Instantiate(tile);
            platform::BindScreenActions(made, actions);
            auto* rect = made.GetComponent<platform::RectTransform>();
            rect->SetParent(content, false);
            // The row is centred on the content's origin, tiles 450 apart.
            rect->SetAnchoredPosition({static_cast<float>(i) * kTileSpacing -
                                           count * kTileSpacing * 0.5f + kTileSpacing * 0.5f,
                                       0.0f});
            rect->SetLocalScale({1.0f, 1.0f, 0.0f});
            // Greys out the star, the tile's own image and the band. The Star and Band children
            // may be absent, but where they exist they must carry an Image, as must the tile
            // itself.
            if (!kTiles[i].earned) {
                const platform::Sprite* off =
                    platform::SpriteLibrary::Instance().Find("icons/star_off");
                if (auto* star = made.transform().Find("Star")) {
                    auto* image = star->gameObject().GetComponent<platform::Image>();
                    image->SetSprite(off);
                    image->SetColor({0.55f, 0.62f, 0.7f, 1.0f});
                }
                made.GetComponent<platform::Image>()->SetColor({0.2f, 0.26f, 0.33f, 1.0f});
                if (auto* band = made.transform().Find("Band")) {
                    band->gameObject().GetComponent<platform::Image>()->SetColor(
                        {0.4f, 0.46f, 0.53f, 1.0f});
                }
            }
            // Stored in the order of kTiles, because SetLanguage pairs the two by index.
            tiles_.push_back(Ref<GameObject>(made));
        }
    }

    // Used both for the first fill and for every later switch. The tiles are written separately
    // from kWordings, since they share the same child names and are told apart by index.
    void SetLanguage(Language language) {
        language_ = language;
        for (const Wording& wording : kWordings) {
            SetText(wording.path, wording.text[language]);
        }
        for (size_t i = 0; i < tiles_.size() && i < std::size(kTiles); ++i) {
            // The reference is asked each time, so a tile that no longer exists is passed over.
            if (GameObject* tile = tiles_[i].Get()) {
                if (auto* value = tile->transform().Find("Value")) {
                    value->gameObject().GetComponent<platform::Text>()->SetText(kTiles[i].value);
                }
                if (auto* track = tile->transform().Find("Description")) {
                    track->gameObject().GetComponent<platform::Text>()->SetText(
                        kTiles[i].track[language]);
                }
            }
        }
        // The chosen language's flag is lit and underlined, the other dimmed.
        const glm::vec4 lit(1.0f);
        const glm::vec4 dim(1.0f, 1.0f, 1.0f, 0.55f);
        if (auto* flag = Find<platform::Image>("TopBar/English")) {
            flag->SetColor(language == English ? lit : dim);
        }
        if (auto* flag = Find<platform::Image>("TopBar/Polish")) {
            flag->SetColor(language == Polish ? lit : dim);
        }
        auto* mark = Find<platform::RectTransform>("TopBar/LanguageMark");
        auto* chosen =
            Find<platform::RectTransform>(language == English ? "TopBar/English" : "TopBar/Polish");
        if (mark != nullptr && chosen != nullptr) {
            const glm::vec2 at = chosen->anchoredPosition();
            const glm::vec2 size = chosen->sizeDelta();
            // The mark is placed from the flag's own position and size, so it follows if the
            // template moves the flags. For a flag at (-300, -20) sized 80 by 50 it goes to (-340,
            // -78).
            mark->SetAnchoredPosition({at.x - size.x * 0.5f, at.y - size.y - 8.0f});
        }
        // The status line is not in kWordings, so it has to be rewritten here to follow the new
        // language.
        ShowStatus();
    }

    // The count goes up before the status is shown, so the line already includes this click.
    void Clicked(const char* english, const char* polish) {
        ++clicks_;
        Status(english, polish);
    }

    // Flips the member passed by reference, then picks the sprite by name: music switched off
    // gives icons/music_off. It goes to Status and not to Clicked, so toggles leave the click
    // count alone.
    void Toggle(bool& on, std::string_view path, std::string_view icon) {
        on = !on;
        if (auto* image = Find<platform::Image>(path)) {
            image->SetSprite(platform::SpriteLibrary::Instance().Find("icons/" + std::string(icon) +
                                                                      (on ? "_on" : "_off")));
        }
        Status(on ? "on" : "off", on ? "włączone" : "wyłączone");
    }

    // Keeps both wordings, so that a later language switch can show the same event again. Only the
    // pointers are stored, so the texts must outlive the gallery, as string literals do.
    void Status(const char* english, const char* polish) {
        last_ = {english, polish};
        ShowStatus();
    }

    // After one press of the play button this gives "Clicks: 1 · PLAY", or "Kliknięcia: 1 · GRAJ"
    // in Polish. Pedal and pause events show the unchanged count with their own wording.
    void ShowStatus() {
        std::string status;
        if (last_[0] == nullptr) {
            status = kStatusIdle[language_];
        } else {
            status = (language_ == English ? "Clicks: " : "Kliknięcia: ") +
                     std::to_string(clicks_) + " · " + last_[language_];
        }
        SetText("ButtonPanel/Status", status);
    }

    Ref<GameObject> root_;
    std::vector<Ref<GameObject>> tiles_;
    Language language_;
    // Null until the first Status call, which is how ShowStatus knows to show the idle text.
    std::array<const char*, kLanguageCount> last_{};
    int32_t clicks_ = 0;
    // Both start on, so the first tap switches to the off sprite.
    bool musicOn_ = true;
    bool soundOn_ = true;
};

// One colour everywhere: nothing of the interface was drawn.
bool IsBlank(const std::vector<uint8_t>& rgba) {
    for (size_t i = 4; i + 3 < rgba.size(); i += 4) {
        if (rgba[i] != rgba[0] || rgba[i + 1] != rgba[1] || rgba[i + 2] != rgba[2]) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Returns kNoDisplayExitCode when no display opens, 1 when the screenshot is blank or cannot be
// written, and 0 otherwise.
int RunUiGallery(const CommandLine& options) {
    StartUp(options);
    // Every value other than "pl" gives English, as does leaving the option out.
    const Language language = options.language.value_or("en") == "pl" ? Polish : English;
    const bool screenshot = options.screenshot.has_value();

    std::optional<Display> display =
        OpenDisplay(options, !screenshot, screenshot, "Roadwise UI gallery");
    if (!display) {
        return kNoDisplayExitCode;
    }
    GameWorld world(display->window->events(), &display->Interface());
    GameObject& canvasObject = world.scene().CreateObject("Canvas");
    canvasObject.AddComponent<platform::Canvas>();
    Gallery gallery(world.scene(), canvasObject.transform(), language);
    // Steps one frame so that the layout is known; ScrollToStart right after it depends on that.
    world.Frame(FrameLoop::kFixedStep);
    gallery.ScrollToStart();

    if (screenshot) {
        FrameCapture shot(*display->renderer,
                          std::max(options.frames.value_or(kDefaultScreenshotFrames), 2) - 1);
        FrameLoop loop(Pace::Fixed, [&](float step) { return world.Frame(step); });
        // The first frame, stepped above, laid the gallery out.
        loop.SetFrameWatcher([&](int32_t frame) { shot.Watch(frame + 1); });
        loop.Run(shot.frame());
        // Tested before writing, so a blank frame leaves no image file behind and ends with an
        // error code.
        if (IsBlank(shot.pixels())) {
            std::fprintf(stderr, "roadwise: the gallery's frame came out blank\n");
            return 1;
        }
        return shot.Write(*options.screenshot) ? 0 : 1;
    }
    // The live gallery runs in paced mode, while the screenshot uses fixed steps so that its
    // frames do not depend on the machine's speed. The callback returns false on the frame in
    // which Escape goes down.
    FrameLoop loop(Pace::Paced, [&](float step) {
        world.Frame(step);
        return !platform::Input::GetKeyDown(platform::KeyCode::Escape);
    });
    loop.Run(options.frames);
    return 0;
}

}  // namespace app
