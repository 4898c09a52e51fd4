#include "frame/picture_bits.h"

namespace vela {

void PictureBitReader::refillNearTheEnd() {
    while (unread_ < kWindowBits) {
        uint64_t byte = next_ < size_ ? data_[next_] : 0;
        ++next_;
        buffer_ |= byte << (56 - unread_);
        unread_ += 8;
    }
}

uint32_t PictureBitReader::readLongGamma() {
    // The buffer holds more than kMaxGammaOnes + 1 bits, enough to see every count of ones
    // a number may have and the 0 that ends it.
    static_assert(kWindowBits > kMaxGammaOnes + 1);
    refill();
    auto ones = static_cast<uint32_t>(std::countl_one(buffer_));
    if (ones > kMaxGammaOnes) {
        overlong_ = true;
        return 0;
    }
    consume(ones + 1);
    return (2u << ones) - 2 + readBits(ones + 1);
}

}  // namespace vela
