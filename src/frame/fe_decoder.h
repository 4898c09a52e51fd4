// The FE picture decoder: as FD, with a wider neighbourhood and a symbol list re-ranked
// as the picture is read.
#pragma once

#include <cstdint>
#include <span>

#include "frame/decoded_picture.h"

namespace vela {

// Never reads past the file nor writes past the array; see DecodeStatus.
DecodedPicture decodeFe(std::span<const uint8_t> file);

}  // namespace vela
