/*
 * Frees a handle through the release of the kind in its top bits; a negative handle or an unknown
 * kind gives -1.
 */
#include "platform/core/handles.h"
#include "platform/core/subsystems.h"
#include "platform/kit.h"

int ReleaseHandle(int handle, int) {
    if (handle < 0) return -1;
    switch (kit::KindOf(handle)) {
        case kit::HandleKind::Image:
            return kit::ReleaseImage(handle);
        case kit::HandleKind::Sound:
            return kit::ReleaseSound(handle);
        case kit::HandleKind::Font:
            return kit::ReleaseFont(handle);
    }
    return -1;
}
