#pragma once

#include <png.h>

#include <cstring>

namespace velmora::detail {

// What libpng said when a read or a write failed, for the message the caller gives. Plain data:
// libpng leaves a failure by longjmp, which runs no destructor.
struct PngFailure {
    char message[200];
};

// libpng's error callback for a read or a write whose error pointer is a PngFailure: keeps the
// message and jumps back to the setjmp that armed the call.
inline void keepPngFailure(png_structp png, png_const_charp message)
{
    auto *failure = static_cast<PngFailure *>(png_get_error_ptr(png));
    std::strncpy(failure->message, message, sizeof failure->message - 1);
    png_longjmp(png, 1);
}

// Its warning callback: a warning changes nothing of what is read or written.
inline void ignorePngWarning(png_structp, png_const_charp) {}

} // namespace velmora::detail
