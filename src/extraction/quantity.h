#pragma once
// What a history shows of a node's motion.
namespace qtv {

// In the order in which a node's history files are opened.
enum class Quantity { Displacement, Velocity, PhasePlane, Acceleration };

}  // namespace qtv
