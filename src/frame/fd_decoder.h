// The FD picture decoder: gamma-coded steps of literals, neighbour predictions with
// residuals and runs copied from displacements, then an optional alpha plane.
#pragma once

#include <cstdint>
#include <span>

#include "frame/decoded_picture.h"

namespace vela {

// Never reads past the file nor writes past the array; see DecodeStatus.
DecodedPicture decodeFd(std::span<const uint8_t> file);

}  // namespace vela
