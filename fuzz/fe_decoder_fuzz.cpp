// libFuzzer target: any bytes as an FE picture file (see compressed_picture_fuzz.h).
#include "compressed_picture_fuzz.h"
#include "frame/fe_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzCompressedPicture(vela::decodeFe, data, size);
}
