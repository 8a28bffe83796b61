// Helpers shared by the transform sources of CDibImage.
#pragma once

#include "engine/imagecodec/DibImage.h"

namespace dibtransform {

// Prepares `target` as a cleared width x height image of `bpp` bits with the source's options, type,
// resolution and palette; false (reason in the target's last error) when it cannot be created.
bool MakeLike(const CDibImage& source, CDibImage& target, uint32_t width, uint32_t height, uint32_t bpp);
// The box limited to the image; left >= right or bottom >= top means empty.
DibRect ClampedBox(const DibRect& box, int32_t width, int32_t height);

}  // namespace dibtransform
