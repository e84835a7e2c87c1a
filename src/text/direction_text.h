#pragma once
// The letters of the directions: degree of freedom 1, 2, 3 is direction x, y, z.
namespace qtv {

// 'x', 'y' or 'z' for direction 1, 2 or 3.
constexpr char directionLetter(int direction) { return "xyz"[direction - 1]; }

}  // namespace qtv
