#include "platform/ui/font.h"

#include "platform/content_loader.h"

namespace platform {

// The same for both font engines; what differs is how FromBytes reads the face.
std::unique_ptr<Font> Font::Load(const ContentLoader& loader, std::string_view path) {
    return FromBytes(path, loader.ReadText(path));
}

}  // namespace platform
