// No content file makes the game hold more than about 256 MB of heap: crafted worst cases, each
// the most one file can ask of one loader within the content limits (or past them, where the
// loader must refuse), loaded through the game's own loaders, templates built into a scene.
// This program counts its live heap bytes in its own operator new and reports, for each case,
// the most held at once above what was held before it.
//
//   roadwise_content_memory [--most MB] [--ceiling MB] [--known FOLDER]
//
// --known adds each template file in FOLDER as a case of its own (tests/fuzz/known/).
//
// Prints key: value lines; exits 1 when a case holds more than --most MB (default 256). Past
// --ceiling MB (default 1024) the run stops at once, so a regression cannot take the machine's
// memory with it.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_setup.h"
#include "localization/localization_manager.h"
#include "platform/animation/animation_set.h"
#include "platform/audio/sound_recipe.h"
#include "platform/content_loader.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/ui/icon_painter.h"
#include "presentation/resources_manager.h"
#include "road/segment_catalogue.h"
#include "traffic/car_pool.h"

namespace {

// Measures how much heap each crafted content case makes the game hold at its peak. Replacement
// operators new and delete keep a running total and a high-water mark. Before each case main
// clears the template library and lowers the mark to the current total, then calls the case's
// load, which hands its content to a loader and may first write it to a temporary folder. The rise
// of the mark is that case's result, and the largest rise is reported. Cases share the counters,
// the folder and the library, so they must run one after another.
std::atomic<int64_t> liveBytes{0};
std::atomic<int64_t> peakBytes{0};
// These counters have constant initial values, so they are ready for allocations made by other
// static objects before main starts. The ceiling applies to the whole live heap, not to the rise
// within one case.
std::atomic<int64_t> ceilingBytes{int64_t{1024} << 20};

void* Allocate(std::size_t size) noexcept {
    // malloc(0) may return null, which the callers would take for a failure, so an empty request
    // asks for one byte.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        return nullptr;
    }
    // The block's usable size is counted, not the requested one, because Free can ask for the same
    // figure again and the total stays balanced. fetch_add returns the old total, hence the second
    // addition.
    const int64_t live = liveBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p))) +
                         static_cast<int64_t>(malloc_usable_size(p));
    int64_t peak = peakBytes.load(std::memory_order_relaxed);
    // A failed exchange reloads peak with the current mark, so the loop ends either when this
    // total is stored or when another thread has stored one at least as high.
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    if (live > ceilingBytes.load(std::memory_order_relaxed)) {
        // write and _exit need no heap and run no destructors or exit handlers, so the program can
        // stop from inside an allocation without allocating again.
        constexpr std::string_view message = "over the ceiling\nresult: stopped\n";
        (void)write(STDOUT_FILENO, message.data(), message.size());
        _exit(1);
    }
    return p;
}

void Free(void* p) noexcept {
    if (p != nullptr) {
        // The size must be read before the block is freed; afterwards the pointer may not be used.
        liveBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
        std::free(p);
    }
}

void* AllocateOrThrow(std::size_t size) {
    if (void* p = Allocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}

}  // namespace

// The forms below all go through Allocate and Free, so the array, nothrow and sized variants are
// counted alike. The sized deletes ignore their size argument, since Free asks the allocator
// itself.
void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Free(p);
}
void operator delete[](void* p) noexcept {
    Free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Free(p);
}

namespace {

namespace fs = std::filesystem;
using platform::content_limits::kFileBytes;

// Set by main before a case runs. The cases read it when their load is called, not when the list
// is built.
fs::path folder;

void Write(const std::string& relative, const std::string& text) {
    // The parent folders are made on demand. The stream is a temporary that closes at the end of
    // its statement, so the file is complete before a loader opens it, and binary mode keeps its
    // length as computed.
    fs::create_directories((folder / relative).parent_path());
    std::ofstream(folder / relative, std::ios::binary) << text;
}

// Copies of `item`, comma-separated, around `head` and `tail`: as many as fit in a content
// file, or `count`.
std::string Filled(const std::string& head, const std::string& item, const std::string& tail,
                   size_t count = SIZE_MAX) {
    std::string text = head;
    // The room counts a comma after each item, so the result cannot pass the limit. With a limit
    // of 100 bytes, "[" and "]" leave 98; "[]" with its comma takes 3, so 32 items fit and the
    // finished text is 97 bytes.
    const size_t room = kFileBytes - head.size() - tail.size();
    for (size_t i = 0; i < count && text.size() - head.size() + item.size() + 1 <= room; ++i) {
        text += item;
        text += ',';
    }
    // JSON allows no comma after the last item.
    if (text.back() == ',') {
        text.pop_back();
    }
    return text + tail;
}

// Both arguments are the insides of JSON arrays, already comma-separated; an empty string gives an
// empty array.
std::string Template(const std::string& components, const std::string& children = "") {
    return R"({"components": [)" + components + R"(], "children": [)" + children + "]}";
}

// points is a comma-separated list without its outer brackets, while dash is a complete array.
std::string Ribbon(const std::string& points, const std::string& dash) {
    return R"({"type": "MeshRenderer", "mesh": "ribbon", "width": 0.2, "dash": )" + dash +
           R"(, "points": [)" + points + "]}";
}

// A zigzag of the most points a list may hold, each within the coordinate limit.
std::string MostPoints() {
    std::string points;
    // Gives [-3, 0, 0], [3, 0, 1], [-3, 0, 2] and so on, so the line turns at each inner point and
    // no point can be merged as lying on a straight line.
    for (int32_t i = 0; i < platform::content_limits::kLanePoints; ++i) {
        points += (i > 0 ? "," : "") + std::string("[") + (i % 2 == 0 ? "-3" : "3") + ", 0, " +
                  std::to_string(i) + "]";
    }
    return points;
}

// The scene lives until the function returns, so the peak covers the loaded template and the
// objects built from it together. The template itself stays in the library until main clears it.
void BuildTemplate(const std::string& id) {
    platform::TemplateLibrary& library = platform::TemplateLibrary::Instance();
    platform::Scene scene;
    platform::TemplateBuilder::Build(scene, library.Load(id), nullptr, nullptr, nullptr);
}

// load is run once by main and may throw ContentError to report a refusal. A null name means that
// the name is held in names instead.
struct Case {
    const char* name;
    std::function<void()> load;
};

// Templates that once took too much, kept under tests/fuzz/known/.
std::vector<fs::path> known;
// Owns the names made up at run time, because Case keeps only a pointer and a temporary string
// would be gone by the time it is printed.
std::vector<std::string> names;

// Only builds the list; nothing is written or loaded until main calls each load. Cases from the
// known folder must stay at the end, in the same order as names, because main finds their names by
// position.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    cases.push_back({"template_ribbon_to_1e30", [] {
                         Write("t/far.json",
                               Template(Ribbon("[-2, 0, -15], [-3, 0, 1e30]", "[1.5, 1]")));
                         BuildTemplate("t/far");
                     }});
    // A pattern of 1.5 + 1 = 2.5 units over 1e7 units would come to about four million repeats
    // from a file of a few hundred bytes.
    cases.push_back({"template_ribbon_to_1e7", [] {
                         Write("t/far7.json",
                               Template(Ribbon("[-2, 0, -15], [-3, 0, 1e7]", "[1.5, 1]")));
                         BuildTemplate("t/far7");
                     }});
    // The points lie 199998 units apart and the pattern is 0.002 long, so about 100 million
    // repeats would fit although both coordinates are modest.
    cases.push_back({"template_ribbon_of_tiny_dashes", [] {
                         Write("t/tiny.json",
                               Template(Ribbon("[0, 0, -99999], [0, 0, 99999]", "[0.001, 0.001]")));
                         BuildTemplate("t/tiny");
                     }});
    // The heaviest ribbons a template may hold, nested as often as its weight allows.
    cases.push_back({"template_heaviest_ribbons_nested", [] {
                         // The pattern repeats every 2 units, which makes 4095 repeats over 8190.
                         // The next file uses the greatest number of points instead, and the nest
                         // refers to each of them seven times.
                         Write("t/dashes.json",
                               Template(Ribbon("[0, 0, 0], [0, 0, 8190]", "[1, 1]")));
                         Write("t/points.json", Template(Ribbon(MostPoints(), "[0, 0]")));
                         Write("t/nest.json",
                               Template("", Filled("", R"({"template": "t/dashes"})", "", 7) + "," +
                                                Filled("", R"({"template": "t/points"})", "", 7)));
                         BuildTemplate("t/nest");
                     }});
    // Objects and components as many as a file holds.
    cases.push_back(
        {"template_most_objects", [] {
             // Up to 64 colliders for each of up to 2000 objects; Filled stops earlier if the file
             // is full.
             const std::string components = Filled("", R"({"type": "BoxCollider"})", "", 64);
             Write("t/objects.json",
                   Template("", Filled("", R"({"components": [)" + components + "]}", "", 2000)));
             BuildTemplate("t/objects");
         }});
    cases.push_back({"template_most_empty_children", [] {
                         // With the root, 4095 children make 4096 nodes, each costing the file
                         // only three bytes with its comma.
                         Write("t/children.json", Filled(R"({"children": [)", "{}", "]}", 4095));
                         BuildTemplate("t/children");
                     }});
    // Three bytes of text become a whole JSON value in memory, so this and the next case test how
    // far parsing multiplies a full file.
    cases.push_back({"json_most_empty_arrays", [] {
                         Write("j/arrays.json", Filled("[", "[]", "]"));
                         (void)platform::TemplateLibrary::Instance().loader().LoadJson(
                             "j/arrays.json");
                     }});
    cases.push_back({"json_most_empty_objects", [] {
                         Write("j/objects.json", Filled("[", "{}", "]"));
                         (void)platform::TemplateLibrary::Instance().loader().LoadJson(
                             "j/objects.json");
                     }});
    cases.push_back({"string_table_most_lines", [] {
                         std::string text = "key,EN,PL\n";
                         // A row is 16 bytes, so a margin of 20 keeps the finished table below the
                         // limit. All rows repeat one key.
                         while (text.size() + 20 < kFileBytes) {
                             text += "HOW_TO_PLAY,a,b\n";
                         }
                         Write("s/strings.csv", text);
                         game::LocalizationManager::CheckStringTable(
                             platform::TemplateLibrary::Instance().loader(), "s/strings.csv");
                     }});
    cases.push_back(
        {"car_pool_most_cars", [] {
             // The pool lists one small car template up to 1000 times, so the cost comes from the
             // entries and not from the template file.
             Write("t/car.json", R"({"name": "Car"})");
             Write("p/pool.json",
                   Filled(R"({"Cars": [)", R"({"car": "t/car", "length": 4})", "]}", 1000));
             (void)game::CarPool::Load("p/pool");
         }});
    cases.push_back({"icon_most_shapes", [] {
                         const std::string recipe =
                             Filled(R"({"size": [128, 128], "shapes": [)",
                                    R"({"star": [64, 64, 60, 30], "points": 8, "fill": "#ffffff"})",
                                    "]}", platform::IconPainter::kMostShapes);
                         // Parsed directly from memory, without a file, so the measurement
                         // includes the JSON tree as well as the painter.
                         const nlohmann::json json = nlohmann::json::parse(recipe);
                         platform::IconPainter painter(platform::JsonReader("i.json", json), 128);
                     }});
    cases.push_back({"car_pictures_most_icons", [] {
                         // One picture of up to 256 stars is listed up to 1000 times, so cost that
                         // grows with each listing shows up even though a single file is heavy.
                         Write("icons/cars/heavy.json",
                               Filled(R"({"size": [4, 4], "shapes": [)",
                                      R"({"star": [2, 2, 2, 1], "points": 8, "fill": "#ffffff"})",
                                      "]}", 256));
                         Write("icons/cars/cars.json",
                               Filled(R"({"designSize": 4, "pixelsPerUnit": 1, "icons": [)",
                                      R"("heavy")", "]}", 1000));
                         game::ResourcesManager::LoadCarPictures(
                             platform::TemplateLibrary::Instance().loader());
                     }});
    cases.push_back({"catalogue_one_file_listed_often", [] {
                         // A part that fills a whole file is listed up to 1000 times. Keeping a
                         // parsed copy for each listing would multiply its size by that number.
                         Write("c/part.json", Filled(R"({"comment": [)", "[]", "]}"));
                         Write("c/index.json",
                               Filled(R"({"files": [)", R"("c/part.json")", "]}", 1000));
                         (void)game::SegmentCatalogue::LoadFrom(
                             platform::TemplateLibrary::Instance().loader(), "c/index");
                     }});
    cases.push_back(
        {"animation_most_keys", [] {
             Write(
                 "a/anim.json",
                 Filled(
                     R"({"states": [{"name": "A", "length": 1, "tracks": [{"property": "localPosition", "keys": [)",
                     R"({"time": 0, "value": [0, 0, 0]})", "]}]}]}",
                     platform::content_limits::kLanePoints));
             (void)platform::AnimationSet::Parse("a/anim",
                                                 platform::TemplateLibrary::Instance().loader());
         }});
    // A sound effect at its longest and highest rate, one layer far longer than the sound.
    cases.push_back({"sound_effect_longest", [] {
                         (void)platform::RenderRecipe(
                             "rate 96000\nlength 120\nlayer saw freq 440 length 600 release 60 "
                             "lowpass 900 repeat 256 every 600\n",
                             "longest.sfx", platform::RecipeKind::Effect);
                     }});
    for (const fs::path& file : known) {
        // The path is captured by value, so the case does not depend on the list of known files.
        // The copy into the content folder is needed because the loader reads from its root.
        cases.push_back({nullptr, [file] {
                             const std::string id = "known/" + file.stem().string();
                             fs::create_directories(folder / "known");
                             fs::copy_file(file, folder / (id + ".json"),
                                           fs::copy_options::overwrite_existing);
                             BuildTemplate(id);
                         }});
        names.push_back("known_" + file.stem().string());
    }
    return cases;
}

bool ReadMegabytes(const char* text, int64_t& out) {
    // The whole text must be a positive whole number: "256" gives 268435456 bytes, while "256MB",
    // "0" and "-1" are turned down. out is written only on success.
    const char* end = text + std::strlen(text);
    int64_t value = 0;
    const auto [rest, error] = std::from_chars(text, end, value);
    if (error != std::errc() || rest != end || value <= 0) {
        return false;
    }
    out = value << 20;
    return true;
}

}  // namespace

// Exit codes are 0 when all cases stay within the limit, 1 when one exceeds it and 2 for wrong
// arguments or when the temporary folder cannot be made.
int main(int argc, char** argv) {
    int64_t most = int64_t{256} << 20;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        int64_t value = 0;
        if (flag == "--known" && i + 1 < argc) {
            for (const auto& entry : fs::directory_iterator(argv[++i])) {
                if (entry.path().extension() == ".json") {
                    known.push_back(entry.path());
                }
            }
            // Directory order is unspecified, so sorting keeps the cases in the same order from
            // run to run.
            std::sort(known.begin(), known.end());
        } else if ((flag == "--most" || flag == "--ceiling") && i + 1 < argc &&
                   ReadMegabytes(argv[i + 1], value)) {
            if (flag == "--most") {
                most = value;
            } else {
                ceilingBytes = value;
            }
            ++i;
        } else {
            std::fprintf(stderr,
                         "usage: roadwise_content_memory [--most MB] [--ceiling MB] [--known "
                         "FOLDER]\n");
            return 2;
        }
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // lines already printed survive a stop
    char pattern[] = "/tmp/roadwise_content_memory_XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    folder = pattern;
    // Component types and the content root must be in place before the first case builds a
    // template.
    app::RegisterComponentTypes();
    platform::TemplateLibrary::Instance().loader().SetRoot(folder);

    int64_t heaviest = 0;
    bool over = false;
    const std::vector<Case> cases = Cases();
    for (size_t i = 0; i < cases.size(); ++i) {
        // Known cases fill the last places. With 15 built-in cases and 3 known ones, i = 15 gives
        // names[15 - (18 - 3)], which is names[0].
        const Case& c = cases[i];
        const std::string name =
            c.name != nullptr ? c.name : names[i - (cases.size() - names.size())];
        // Clearing comes before the baseline is read, so templates kept from the last case neither
        // raise this baseline nor satisfy a load from memory.
        platform::TemplateLibrary::Instance().Clear();
        const int64_t before = liveBytes.load();
        // Lowers the mark to the present total; otherwise a heavy earlier case would hide the peak
        // of this one.
        peakBytes = before;
        std::string outcome = "loaded";
        std::printf("%s: ", name.c_str());
        try {
            c.load();
        } catch (const platform::ContentError& error) {
            // A refusal is an accepted outcome, and whatever was held before it still counts.
            // Other exceptions are not caught here.
            outcome = "refused (" + std::string(error.message().substr(0, 80)) + ")";
        }
        // This is the highest rise during the load, not what remains after it, so memory that was
        // freed again is included.
        const int64_t held = peakBytes.load() - before;
        heaviest = std::max(heaviest, held);
        over = over || held > most;
        std::printf("%.1f MB, %s\n", static_cast<double>(held) / (1 << 20), outcome.c_str());
    }
    std::error_code ignored;
    // The error code overload does not throw on a file system error, so a failed clean-up cannot
    // change the result.
    fs::remove_all(folder, ignored);
    std::printf("most: %.1f MB\n", static_cast<double>(heaviest) / (1 << 20));
    std::printf("limit: %lld MB\n", static_cast<long long>(most >> 20));
    std::printf("result: %s\n", over ? "over the limit" : "ok");
    return over ? 1 : 0;
}
