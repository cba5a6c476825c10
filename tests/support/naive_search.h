// The searches done the plain way, offset by offset, as references for the tests and fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vexil::testing {

// The first i >= start with i + n <= size where all n bytes equal the pattern's; size when none,
// when n is 0 or when start + n exceeds size.
std::uint32_t NaiveFind(const std::uint8_t* data, std::uint32_t size, std::uint32_t start,
                        const std::uint8_t* pattern, std::size_t n);

// NaiveFind from `start`, then from each hit + 1: every hit, overlapping ones too.
std::vector<std::uint32_t> NaiveFindAll(const std::uint8_t* data, std::uint32_t size,
                                        std::uint32_t start, const std::uint8_t* pattern,
                                        std::size_t n);

// Every offset where the word's letter differences (-1000 for a pair with a space) hold for the
// bytes, modulo 256, compared pair by pair; nothing for a word of fewer than two characters.
std::vector<std::uint32_t> NaiveRelative(const std::uint8_t* data, std::uint32_t size,
                                         std::string_view text);

}  // namespace vexil::testing
