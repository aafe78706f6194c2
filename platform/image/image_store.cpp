#include "platform/image/image_store.h"

#include "platform/core/subsystems.h"

namespace kit {

Texture::~Texture() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
}

HandleTable<ImageEntry>& Images() {
    static HandleTable<ImageEntry> table(HandleKind::Image);
    return table;
}

bool ResolveImage(int handle, SDL_Texture** texture, SDL_Rect* source) {
    (void)handle;
    (void)texture;
    (void)source;
    return false;
}

void ImagesReleaseAll() { Images().Clear(); }

int ReleaseImage(int handle) { return Images().Remove(handle) ? 0 : -1; }

}  // namespace kit
