#include "platform/audio/clip_library.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <filesystem>

#include "platform/audio/sound_recipe.h"
#include "platform/content_loader.h"

namespace platform {

ClipLibrary& ClipLibrary::Instance() {
    static ClipLibrary library;
    return library;
}

void ClipLibrary::LoadAll(const ContentLoader& loader) {
    loaded_ = true;
    const std::filesystem::path folder = loader.PathOf(kFolder);
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".sfx" || extension == ".music") {
            files.push_back(entry.path());
        }
    }
    if (error) {
        throw ContentError::InFile(std::string(kFolder), "cannot list the sound recipes: " +
                                                             error.message());
    }
    std::sort(files.begin(), files.end());
    struct Job {
        std::string relative;
        std::string name;
        std::string text;
        RecipeKind kind = RecipeKind::Effect;
        RenderedRecipe rendered;
        std::exception_ptr error;
    };
    std::vector<Job> jobs(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        Job& job = jobs[i];
        job.relative = std::string(kFolder) + "/" + files[i].filename().string();
        job.name = files[i].stem().string();
        job.text = loader.ReadText(job.relative);
        job.kind = files[i].extension() == ".sfx" ? RecipeKind::Effect : RecipeKind::Music;
    }
    // Synthesis is pure work on each recipe's own data, so the recipes render side by side
    // and start-up waits only for the longest tune.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next.fetch_add(1); i < jobs.size(); i = next.fetch_add(1)) {
            Job& job = jobs[i];
            try {
                job.rendered = RenderRecipe(job.text, job.relative, job.kind);
            } catch (...) {
                job.error = std::current_exception();
            }
        }
    };
    const size_t workers =
        std::min<size_t>(jobs.size(), std::max(1u, std::min(std::thread::hardware_concurrency(), 8u)));
    std::vector<std::thread> threads;
    for (size_t i = 1; i < workers; ++i) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (Job& job : jobs) {
        if (job.error) {
            std::rethrow_exception(job.error);
        }
    }
    for (Job& job : jobs) {
        loops_[job.name] = job.rendered.loop;
        clips_[job.name] = std::make_unique<AudioClip>(job.name, job.rendered.sampleRate,
                                                       std::move(job.rendered.samples));
    }
}

const AudioClip* ClipLibrary::Find(std::string_view name) {
    if (!loaded_) {
        LoadAll(ContentLoader());
    }
    const auto found = clips_.find(name);
    return found != clips_.end() ? found->second.get() : nullptr;
}

const AudioClip& ClipLibrary::Add(std::unique_ptr<AudioClip> clip) {
    const std::string name = clip->name();
    auto& slot = clips_[name];
    slot = std::move(clip);
    return *slot;
}

bool ClipLibrary::Loops(std::string_view name) const {
    const auto found = loops_.find(name);
    return found != loops_.end() && found->second;
}

}  // namespace platform
