#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace platform {

class ContentLoader;

// Every clip of the game by name, synthesised from the recipes in content/audio/ the first
// time a clip is asked for ("engine" is content/audio/engine.sfx, "menu_1" is
// content/audio/menu_1.music). Clips live as long as the library.
class ClipLibrary {
public:
    static constexpr std::string_view kFolder = "audio";

    static ClipLibrary& Instance();

    ClipLibrary();
    ~ClipLibrary();

    // Synthesises every recipe of the folder; throws ContentError for the first bad one, after
    // keeping every good one.
    // With a cache folder set, a clip whose recipe is unchanged since the last start is read
    // from there instead (the tunes take most of the synthesis time).
    void LoadAll(const ContentLoader& loader);
    // LoadAll in the background: returns at once, and the first Find, Add or LoadAll waits
    // for what is left (and throws what LoadAll would have). A start opens its window
    // meanwhile, so no player waits for the sounds.
    void StartLoading(const ContentLoader& loader);
    // Empty for none. A folder that cannot be written only costs the time of synthesis.
    void SetCacheFolder(std::filesystem::path folder) { cacheFolder_ = std::move(folder); }
    // Loads the folder of the default content root on first use; null for an unknown name.
    // clips() and Loops() tell what has been loaded by then.
    const AudioClip* Find(std::string_view name);
    // Tests and tools add clips of their own.
    const AudioClip& Add(std::unique_ptr<AudioClip> clip);
    bool loaded() const { return loaded_; }
    // How long a look for a clip has waited for the synthesis in the background, in
    // milliseconds.
    double waitedMs() const { return waitedMs_; }
    const std::map<std::string, std::unique_ptr<AudioClip>, std::less<>>& clips() const {
        return clips_;
    }
    // Which clips loop, as their recipes say.
    bool Loops(std::string_view name) const;

private:
    struct Loading;
    // Takes in what the background synthesis made; nothing when none is under way.
    void FinishLoading();

    std::unique_ptr<Loading> loading_;
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
    std::map<std::string, bool, std::less<>> loops_;
    std::vector<std::unique_ptr<AudioClip>> retired_;
    std::filesystem::path cacheFolder_;
    bool loaded_ = false;
    double waitedMs_ = 0.0;
};

}  // namespace platform
