// 128-bit integers, for set-up arithmetic on products of script values that can pass 64 bits.
#pragma once

namespace vela {

__extension__ using WideInt = __int128;
__extension__ using UnsignedWideInt = unsigned __int128;

}  // namespace vela
