// The faces the page gets against the full faces they were cut from, both read with the browser
// build's font engine: every character the game shows must keep its outline, bitmap, advance
// and kerning, and characters it never shows must be gone. Run by node from scripts/web
// --test, with the full faces packed at /original; prints key: value lines and exits 1 on a
// difference.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/font.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The codepoints of a UTF-8 text.
std::set<uint32_t> CodepointsOf(const std::string& text) {
    std::set<uint32_t> found;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < text.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if (code >= 0x20) {
            found.insert(code);
        }
        i += static_cast<size_t>(length);
    }
    return found;
}

struct Pair {
    std::unique_ptr<platform::Font> original;
    std::unique_ptr<platform::Font> packed;
    size_t originalBytes = 0;
    size_t packedBytes = 0;
};

Pair LoadPair(const char* name) {
    Pair pair;
    std::string original = ReadFile(std::string("/original/") + name);
    std::string packed = ReadFile(std::string("/content/fonts/") + name);
    pair.originalBytes = original.size();
    pair.packedBytes = packed.size();
    pair.original = platform::Font::FromBytes(name, std::move(original));
    pair.packed = platform::Font::FromBytes(name, std::move(packed));
    return pair;
}

// The differences between the two faces over the shown characters.
int32_t Differences(const Pair& pair, const std::vector<uint32_t>& shown) {
    int32_t wrong = 0;
    platform::GlyphBitmap a;
    platform::GlyphBitmap b;
    for (const uint32_t code : shown) {
        if (!pair.original->HasGlyph(code)) {
            continue;  // missing from the full face too: drawn as missing either way
        }
        bool same = pair.packed->HasGlyph(code) &&
                    pair.original->Advance(code, 1.0f) == pair.packed->Advance(code, 1.0f);
        for (const float size : {13.0f, 24.0f, 61.0f}) {
            const bool inkA = pair.original->Rasterize(code, size, a);
            const bool inkB = pair.packed->Rasterize(code, size, b);
            same = same && inkA == inkB && a.width == b.width && a.height == b.height &&
                   a.offsetX == b.offsetX && a.offsetY == b.offsetY &&
                   (!inkA || a.coverage == b.coverage);
        }
        for (const uint32_t next : shown) {
            same = same && pair.original->Kerning(code, next, 1.0f) ==
                               pair.packed->Kerning(code, next, 1.0f);
        }
        if (!same) {
            std::printf("changed: U+%04X in %s\n", code, pair.packed->path().c_str());
            ++wrong;
        }
    }
    return wrong;
}

}  // namespace

int main() {
    std::set<uint32_t> shown = CodepointsOf(ReadFile("/content/strings.csv"));
    for (uint32_t code = 0x20; code < 0x17F; ++code) {
        shown.insert(code);
    }
    const std::vector<uint32_t> codes(shown.begin(), shown.end());
    int32_t wrong = 0;
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        const Pair pair = LoadPair(name);
        wrong += Differences(pair, codes);
        // A Cyrillic letter and a symbol the game never shows: the cut must have happened.
        for (const uint32_t unused : {0x0416u, 0x2603u}) {
            if (pair.original->HasGlyph(unused) && pair.packed->HasGlyph(unused)) {
                std::printf("kept: U+%04X in %s\n", unused, name);
                ++wrong;
            }
        }
        std::printf("%s_bytes: %zu of %zu\n", name, pair.packedBytes, pair.originalBytes);
    }
    std::printf("shown_characters: %zu\n", codes.size());
    std::printf("packed fonts: %s\n", wrong == 0 ? "ok" : "wrong");
    return wrong == 0 ? 0 : 1;
}
