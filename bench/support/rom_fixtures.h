// Images and tables the benchmarks share: ROM-like and random images, and a full table built
// for an image the way a translator would build it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "table/tab.h"

namespace vexil::bench {

using Bytes = std::vector<std::uint8_t>;

// Long runs of 00 and FF, script text made of a skewed vocabulary, and code-like noise.
Bytes RomLikeImage(std::mt19937_64& rng, std::size_t size);
Bytes RandomImage(std::mt19937_64& rng, std::size_t size);

// One-byte entries for most byte values, the 255 most common pairs as two-byte entries, and 3- and
// 4-byte dictionary entries for pieces that occur in the image; no text holds "$" or "|".
Tab TableFor(const Bytes& image, std::mt19937_64& rng);

}  // namespace vexil::bench
