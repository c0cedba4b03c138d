#include "numerics/byte_order.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tamvok {

namespace {

// Reverses the bytes of the object at value without loading it as a T.
template <typename T>
void reverse_bytes(T& value) {
    std::array<unsigned char, sizeof(T)> bytes;
    std::memcpy(bytes.data(), &value, sizeof(T));
    std::reverse(bytes.begin(), bytes.end());
    std::memcpy(&value, bytes.data(), sizeof(T));
}

}  // namespace

void SWAP_I2(int16_t& v) {
    reverse_bytes(v);
}

void SWAP_I4(int32_t& v) {
    reverse_bytes(v);
}

void SWAP_F4(float& v) {
    reverse_bytes(v);
}

void SWAP_F8(double& v) {
    reverse_bytes(v);
}

}  // namespace tamvok
