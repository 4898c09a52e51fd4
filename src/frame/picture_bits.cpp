#include "frame/picture_bits.h"

namespace vela {

void PictureBitReader::refillNearTheEnd() {
    while (unread_ < kRefilledBits) {
        uint64_t byte = next_ < size_ ? data_[next_] : 0;
        ++next_;
        buffer_ |= byte << (56 - unread_);
        unread_ += 8;
    }
}

uint32_t PictureBitReader::readLongGamma() {
    uint32_t ones = 0;
    uint32_t run = 8;
    while (run == 8 && ones <= kMaxGammaOnes) {
        refill();
        run = kLeadingOnes[buffer_ >> 56];
        consume(run);
        ones += run;
    }
    if (ones > kMaxGammaOnes) {
        overlong_ = true;
        return 0;
    }
    consume(1);  // the 0 that ends the ones
    uint32_t value = (2u << ones) - 2 + readBits(ones + 1);
    refill();
    return value;
}

}  // namespace vela
