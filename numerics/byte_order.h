// Byte-order reversal of binary values in place, for survey records and grid data
// written on machines of the other byte order.
//
// The bytes are moved as raw memory, never through a value of the type, so swapping any
// value twice gives back the same bits (NaN payloads included).
#pragma once

#include <cstdint>

namespace tamvok {

// Exchanges the two bytes of v.
void SWAP_I2(int16_t& v);
// Reverses the four bytes of v.
void SWAP_I4(int32_t& v);
// Reverses the four bytes of v.
void SWAP_F4(float& v);
// Reverses the eight bytes of v.
void SWAP_F8(double& v);

}  // namespace tamvok
