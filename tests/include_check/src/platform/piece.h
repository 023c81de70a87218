// A backend piece.
// PLATFORM-LOCAL: included only by the platform layer, its tests and benchmarks.
#pragma once
