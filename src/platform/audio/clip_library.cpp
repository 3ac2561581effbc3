#include "platform/audio/clip_library.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <thread>

#include <unistd.h>

#include "platform/audio/sound_recipe.h"
#include "platform/content_loader.h"
#include "platform/worker_threads.h"

namespace platform {

namespace {

// Bump when the synthesis changes, so every cached clip is made again.
constexpr uint64_t kSynthesisVersion = 2;
constexpr char kCacheMagic[8] = {'R', 'W', 'C', 'L', 'I', 'P', '0', '1'};

// Folds in one byte at a time, so order matters as well as content; unsigned overflow simply
// wraps. The cast keeps a negative char from being sign-extended and flipping the upper bits of
// the hash.
uint64_t RecipeHash(std::string_view text) {
    uint64_t hash = 1469598103934665603ull ^ kSynthesisVersion;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

// Written to disk as it lies in memory, so a change of layout needs a new kCacheMagic, or old
// files would be misread.
struct CacheHeader {
    char magic[8];
    uint64_t hash;
    int32_t sampleRate;
    int32_t loop;
    uint64_t count;
};

// Samples are kept as 16-bit integers: the clips are played as such anyway.
bool ReadCached(const std::filesystem::path& file, uint64_t hash, RenderedRecipe& out) {
    std::ifstream in(file, std::ios::binary);
    CacheHeader header{};
    // Any mismatch only means that the clip is rendered again. The limit on count keeps a damaged
    // header from asking for a huge buffer: 2^28 samples already take 512 MiB.
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header) ||
        std::memcmp(header.magic, kCacheMagic, sizeof kCacheMagic) != 0 || header.hash != hash ||
        header.sampleRate <= 0 || header.count > (1ull << 28)) {
        return false;
    }
    std::vector<int16_t> pcm(header.count);
    // A file shorter than its header promises is refused before out is touched.
    if (!in.read(reinterpret_cast<char*>(pcm.data()),
                 static_cast<std::streamsize>(pcm.size() * sizeof(int16_t)))) {
        return false;
    }
    out.sampleRate = header.sampleRate;
    out.loop = header.loop != 0;
    out.samples.resize(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i) {
        out.samples[i] = static_cast<float>(pcm[i]) / 32767.0f;
    }
    return true;
}

void WriteCached(const std::filesystem::path& file, uint64_t hash, const RenderedRecipe& clip) {
    CacheHeader header{};
    std::memcpy(header.magic, kCacheMagic, sizeof kCacheMagic);
    header.hash = hash;
    header.sampleRate = clip.sampleRate;
    header.loop = clip.loop ? 1 : 0;
    header.count = clip.samples.size();
    std::vector<int16_t> pcm(clip.samples.size());
    for (size_t i = 0; i < pcm.size(); ++i) {
        pcm[i] =
            static_cast<int16_t>(std::lround(std::clamp(clip.samples[i], -1.0f, 1.0f) * 32767.0f));
    }
    // Written aside and renamed, so a start that is cut short never leaves half a clip.
    // Named for the process and thread, so starts that share a cache never write one file.
    const std::filesystem::path partial =
        file.string() + "." + std::to_string(getpid()) + "-" +
        std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id())) + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(pcm.data()),
                  static_cast<std::streamsize>(pcm.size() * sizeof(int16_t)));
        if (!out) {
            return;
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, file, error);
}

}  // namespace

ClipLibrary& ClipLibrary::Instance() {
    static ClipLibrary library;
    return library;
}

struct ClipLibrary::Loading {
    struct Job {
        std::string relative;
        std::string name;
        std::string text;
        RecipeKind kind = RecipeKind::Effect;
        RenderedRecipe rendered;
        std::exception_ptr error;
    };
    std::vector<Job> jobs;
    std::vector<size_t> order;
    std::filesystem::path cacheFolder;
    std::atomic<size_t> next{0};
    // Set when the library goes before the synthesis is over: workers take no more jobs.
    std::atomic<bool> abandoned{false};
    std::exception_ptr error;  // from listing or reading the recipes
    std::thread thread;

    void Work() {
        for (size_t n = next.fetch_add(1); n < jobs.size() && !abandoned.load();
             n = next.fetch_add(1)) {
            Job& job = jobs[order[n]];
            try {
                const uint64_t hash = RecipeHash(job.text);
                const std::filesystem::path cached = cacheFolder.empty()
                                                         ? std::filesystem::path()
                                                         : cacheFolder / (job.name + ".clip");
                if (!cached.empty() && ReadCached(cached, hash, job.rendered)) {
                    continue;
                }
                job.rendered = RenderRecipe(job.text, job.relative, job.kind);
                if (!cached.empty()) {
                    WriteCached(cached, hash, job.rendered);
                }
            } catch (...) {
                job.error = std::current_exception();
            }
        }
    }
};

ClipLibrary::ClipLibrary() = default;

ClipLibrary::~ClipLibrary() {
    if (loading_ != nullptr && loading_->thread.joinable()) {
        loading_->abandoned = true;
        loading_->thread.join();
    }
}

void ClipLibrary::StartLoading(const ContentLoader& loader) {
    if (loaded_) {
        return;
    }
    loaded_ = true;
    loading_ = std::make_unique<Loading>();
    Loading& loading = *loading_;
    try {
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
            throw ContentError::InFile(std::string(kFolder),
                                       "cannot list the sound recipes: " + error.message());
        }
        std::sort(files.begin(), files.end());
        if (!cacheFolder_.empty()) {
            // Test runs start the game hundreds of times, each in a data folder of its own:
            // they share one cache instead of synthesising every clip each time.
            if (const char* shared = std::getenv("ROADWISE_SOUND_CACHE");
                shared != nullptr && *shared != '\0') {
                cacheFolder_ = shared;
            }
            std::filesystem::create_directories(cacheFolder_, error);
            if (error) {
                cacheFolder_.clear();
            }
        }
        loading.cacheFolder = cacheFolder_;
        loading.jobs.resize(files.size());
        for (size_t i = 0; i < files.size(); ++i) {
            Loading::Job& job = loading.jobs[i];
            job.relative = std::string(kFolder) + "/" + files[i].filename().string();
            job.name = files[i].stem().string();
            job.text = loader.ReadText(job.relative);
            job.kind = files[i].extension() == ".sfx" ? RecipeKind::Effect : RecipeKind::Music;
        }
    } catch (...) {
        loading.error = std::current_exception();
        return;
    }
    // Synthesis is pure work on each recipe's own data, so the recipes render side by side
    // and the wait is only for the longest tune; tunes (the long texts) go first.
    loading.order.resize(loading.jobs.size());
    for (size_t i = 0; i < loading.order.size(); ++i) {
        loading.order[i] = i;
    }
    std::stable_sort(loading.order.begin(), loading.order.end(), [&](size_t a, size_t b) {
        return loading.jobs[a].text.size() > loading.jobs[b].text.size();
    });
    const auto renderAll = [&loading] {
        RunOnWorkers(loading.jobs.size(), [&loading] { loading.Work(); });
    };
    try {
        loading.thread = std::thread(renderAll);
    } catch (const std::system_error&) {
        // No thread to spare (the browser's page has none): the clips are made here and now.
        renderAll();
    }
}

void ClipLibrary::FinishLoading() {
    if (loading_ == nullptr) {
        return;
    }
    const std::unique_ptr<Loading> loading = std::move(loading_);
    if (loading->thread.joinable()) {
        const auto start = std::chrono::steady_clock::now();
        loading->thread.join();
        waitedMs_ +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
    }
    if (loading->error) {
        std::rethrow_exception(loading->error);
    }
    // Every good clip is kept, so one broken recipe is reported once, not again through
    // every other sound that would go missing with it.
    std::exception_ptr firstError;
    for (Loading::Job& job : loading->jobs) {
        if (job.error) {
            firstError = firstError ? firstError : job.error;
            continue;
        }
        loops_[job.name] = job.rendered.loop;
        Add(std::make_unique<AudioClip>(job.name, job.rendered.sampleRate,
                                        std::move(job.rendered.samples)));
    }
    if (firstError) {
        std::rethrow_exception(firstError);
    }
}

void ClipLibrary::LoadAll(const ContentLoader& loader) {
    if (loading_ == nullptr) {
        loaded_ = false;
        StartLoading(loader);
    }
    FinishLoading();
}

const AudioClip* ClipLibrary::Find(std::string_view name) {
    if (!loaded_) {
        LoadAll(ContentLoader());
    }
    FinishLoading();
    const auto found = clips_.find(name);
    return found != clips_.end() ? found->second.get() : nullptr;
}

const AudioClip& ClipLibrary::Add(std::unique_ptr<AudioClip> clip) {
    FinishLoading();
    const std::string name = clip->name();
    auto& slot = clips_[name];
    if (slot != nullptr) {
        retired_.push_back(std::move(slot));  // sources may still hold the old one
    }
    slot = std::move(clip);
    return *slot;
}

// Unlike Find, this does not load the folder. It is false before the load, and for clips that came
// only through Add.
bool ClipLibrary::Loops(std::string_view name) const {
    const auto found = loops_.find(name);
    return found != loops_.end() && found->second;
}

}  // namespace platform
