#include "rom/search.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "table/codec.h"

namespace vexil {
namespace {

// ---- rarity ------------------------------------------------------------------------------------

// Counts of the values in a sample spread evenly over a range: a cheap idea of which byte (or byte
// difference) the range seldom holds. Small ranges are counted whole.
class Sample {
 public:
  template <typename ValueAt>
  Sample(std::size_t length, ValueAt valueAt) {
    constexpr std::size_t kChunks = 64;
    constexpr std::size_t kChunk = 256;
    if (length <= kChunks * kChunk) {
      for (std::size_t k = 0; k < length; ++k) ++count_[valueAt(k)];
      return;
    }
    const std::size_t step = (length - kChunk) / (kChunks - 1);
    for (std::size_t c = 0; c < kChunks; ++c) {
      for (std::size_t k = c * step, end = k + kChunk; k < end; ++k) ++count_[valueAt(k)];
    }
  }

  // Lower is rarer. Between values the sample holds equally often, padding (00, FF) and blanks come
  // last, since images are full of them.
  std::uint32_t Score(std::uint8_t value) const {
    const std::uint32_t common = value == 0x00 || value == 0xFF ? 2 : value == 0x20 ? 1 : 0;
    return count_[value] * 4 + common;
  }

 private:
  std::array<std::uint32_t, 256> count_{};
};

// ---- pattern search ----------------------------------------------------------------------------

constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

// Past this many pattern bytes the automaton's table would outgrow 16-bit entries; plain
// Knuth-Morris-Pratt takes over.
constexpr std::size_t kMaxAutomatonPattern = 255;

// Linear in the searched length whatever the data: the pattern's automaton, one table step per
// byte. Gives the first match in hay[from..len) or kNotFound.
std::size_t FindLinear(const std::uint8_t* hay, std::size_t len, std::size_t from,
                       const std::uint8_t* pat, std::size_t n) {
  // border[q]: the longest proper border of the pattern's first q + 1 bytes
  std::vector<std::size_t> border(n, 0);
  for (std::size_t q = 1, k = 0; q < n; ++q) {
    while (k > 0 && pat[q] != pat[k]) k = border[k - 1];
    if (pat[q] == pat[k]) ++k;
    border[q] = k;
  }
  if (n > kMaxAutomatonPattern) {
    for (std::size_t p = from, q = 0; p < len; ++p) {
      while (q > 0 && hay[p] != pat[q]) q = border[q - 1];
      if (hay[p] == pat[q] && ++q == n) return p + 1 - n;
    }
    return kNotFound;
  }

  // Bytes the pattern does not hold share class 0, which keeps the table small.
  std::array<std::uint8_t, 256> cls{};
  std::size_t classes = 1;
  for (std::size_t q = 0; q < n; ++q) {
    if (cls[pat[q]] == 0 && (q == 0 || std::memchr(pat, pat[q], q) == nullptr)) {
      cls[pat[q]] = static_cast<std::uint8_t>(classes++);
    }
  }
  // The table holds the next state's row offset, so a step is one load and one add.
  std::vector<std::uint16_t> next(n * classes);
  const auto row = [classes](std::size_t q) { return static_cast<std::uint16_t>(q * classes); };
  for (std::size_t c = 0; c < classes; ++c) next[c] = 0;
  next[cls[pat[0]]] = row(1);
  for (std::size_t q = 1; q < n; ++q) {
    const std::size_t fallback = border[q - 1];
    for (std::size_t c = 0; c < classes; ++c) next[q * classes + c] = next[fallback * classes + c];
    next[q * classes + cls[pat[q]]] = row(q + 1);
  }
  const std::uint16_t match = row(n);
  for (std::size_t p = from, s = 0; p < len; ++p) {
    s = next[s + cls[hay[p]]];
    if (s == match) return p + 1 - n;
  }
  return kNotFound;
}

// Offsets are filtered on two pattern bytes and the candidates verified; when verifying costs more
// than stepping through the automaton would, the automaton takes over where the filter stands.
class PatternFinder {
 public:
  PatternFinder(const std::uint8_t* hay, std::size_t len, const std::uint8_t* pat, std::size_t n)
      : hay_(hay), len_(len), pat_(pat), n_(n), last_(len - n) {
    const Sample sample(len, [hay](std::size_t k) { return hay[k]; });
    const auto score = [&](std::size_t q) { return sample.Score(pat[q]); };
    a_ = 0;
    for (std::size_t q = 1; q < n; ++q) {
      if (score(q) < score(a_)) a_ = q;
    }
    b_ = a_ == 0 ? 1 : 0;
    for (std::size_t q = 0; q < n; ++q) {
      if (q != a_ && score(q) < score(b_)) b_ = q;
    }
  }

  std::size_t Find() {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(static_cast<char>(pat_[a_]));
    const __m128i vb = _mm_set1_epi8(static_cast<char>(pat_[b_]));
    const std::uint8_t* pa = hay_ + a_;
    const std::uint8_t* pb = hay_ + b_;
    const auto load = [](const std::uint8_t* p) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    // Offsets i to i + 31 read up to hay[i + 31 + max(a, b)], inside the image while i + 31 <= last.
    for (; i <= last_ && last_ - i >= 31; i += 32) {
      const __m128i lo = _mm_and_si128(_mm_cmpeq_epi8(load(pa + i), va),
                                       _mm_cmpeq_epi8(load(pb + i), vb));
      const __m128i hi = _mm_and_si128(_mm_cmpeq_epi8(load(pa + i + 16), va),
                                       _mm_cmpeq_epi8(load(pb + i + 16), vb));
      std::uint32_t mask = static_cast<std::uint32_t>(_mm_movemask_epi8(lo)) |
                           static_cast<std::uint32_t>(_mm_movemask_epi8(hi)) << 16;
      if (mask == 0) continue;
      for (; mask != 0; mask &= mask - 1) {
        const std::size_t c = i + static_cast<std::size_t>(std::countr_zero(mask));
        if (Verify(c)) return c;
      }
      if (TooDense(i)) return FindLinear(hay_, len_, i + 32, pat_, n_);
    }
#endif
    for (; i <= last_; ++i) {
      if (hay_[i + a_] == pat_[a_] && hay_[i + b_] == pat_[b_] && Verify(i)) return i;
      if ((i & 1023) == 0 && TooDense(i)) return FindLinear(hay_, len_, i + 1, pat_, n_);
    }
    return kNotFound;
  }

 private:
  // Whether the pattern stands at offset c; each candidate costs 1 and each further 16 bytes 1.
  bool Verify(std::size_t c) {
    const std::uint8_t* p = hay_ + c;
    std::size_t k = 0;
    ++work_;
    for (; n_ - k >= 16; k += 16, ++work_) {
      if (std::memcmp(p + k, pat_ + k, 16) != 0) return false;
    }
    return std::memcmp(p + k, pat_ + k, n_ - k) == 0;
  }
  // A unit of verification costs about what four automaton steps do.
  bool TooDense(std::size_t i) const { return work_ > 1024 + i / 4; }

  const std::uint8_t* hay_;
  std::size_t len_;
  const std::uint8_t* pat_;
  std::size_t n_;
  std::size_t last_;  // the last offset at which the pattern fits
  std::size_t a_ = 0, b_ = 0;  // the rarest and next rarest pattern positions
  std::size_t work_ = 0;
};

// ---- relative search ---------------------------------------------------------------------------

// A pair of neighbouring letters that is no wildcard: the byte at offset + at minus the byte after
// it must be `difference` modulo 256.
struct Pair {
  std::size_t at;
  std::uint8_t difference;
};

// Collects the matching offsets: all counted, the first `capacity` kept.
struct Hits {
  std::uint32_t* first;
  std::size_t capacity;
  std::size_t stored = 0;
  std::uint32_t total = 0;

  void Add(std::size_t offset) {
    ++total;
    if (stored < capacity) first[stored++] = static_cast<std::uint32_t>(offset);
  }
  // Bit k of mask: offset base + k matches.
  void AddMask(std::size_t base, std::uint32_t mask) {
    total += static_cast<std::uint32_t>(std::popcount(mask));
    for (; mask != 0 && stored < capacity; mask &= mask - 1) {
      first[stored++] = static_cast<std::uint32_t>(base + std::countr_zero(mask));
    }
  }
};

bool PairsMatch(const std::uint8_t* p, const std::vector<Pair>& pairs) {
  for (const Pair& pair : pairs) {
    if (static_cast<std::uint8_t>(p[pair.at] - p[pair.at + 1]) != pair.difference) return false;
  }
  return true;
}

#if defined(__SSE2__)
// 16 offsets at a time: the first K pairs (the rarest) decide in registers, the rest are checked
// only for the offsets that passed them. Gives the first offset not scanned.
template <std::size_t K>
std::size_t ScanPairs(const std::uint8_t* data, std::size_t last, const std::vector<Pair>& pairs,
                      Hits& hits) {
  __m128i want[K];
  const std::uint8_t* at[K];
  for (std::size_t k = 0; k < K; ++k) {
    want[k] = _mm_set1_epi8(static_cast<char>(pairs[k].difference));
    at[k] = data + pairs[k].at;
  }
  const auto load = [](const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  const auto pairMask = [&](const std::uint8_t* p, std::size_t i, __m128i difference) {
    return _mm_cmpeq_epi8(_mm_sub_epi8(load(p + i), load(p + i + 1)), difference);
  };
  // Offsets i to i + 15 read up to data[i + 15 + L - 1], inside the image while i + 15 <= last.
  std::size_t i = 0;
  for (; i <= last && last - i >= 15; i += 16) {
    __m128i all = pairMask(at[0], i, want[0]);
    for (std::size_t k = 1; k < K; ++k) all = _mm_and_si128(all, pairMask(at[k], i, want[k]));
    std::uint32_t mask = static_cast<std::uint32_t>(_mm_movemask_epi8(all));
    if (mask == 0) continue;
    for (std::size_t k = K; k < pairs.size() && mask != 0; ++k) {
      const __m128i difference = _mm_set1_epi8(static_cast<char>(pairs[k].difference));
      mask &= static_cast<std::uint32_t>(
          _mm_movemask_epi8(pairMask(data + pairs[k].at, i, difference)));
    }
    hits.AddMask(i, mask);
  }
  return i;
}
#endif

}  // namespace

// ---- pattern search ----------------------------------------------------------------------------

std::uint32_t FindBytes(const std::uint8_t* data, std::uint32_t size, std::uint32_t start,
                        const std::uint8_t* pattern, std::size_t n) {
  if (n == 0 || start > size || n > size - start) return size;
  const std::uint8_t* hay = data + start;
  const std::size_t len = size - start;
  std::size_t found = kNotFound;
  if (n == 1) {
    const void* hit = std::memchr(hay, pattern[0], len);
    if (hit != nullptr) found = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - hay);
  } else {
    found = PatternFinder(hay, len, pattern, n).Find();
  }
  return found == kNotFound ? size : start + static_cast<std::uint32_t>(found);
}

std::string PatternHexText(const Tab& tab, std::string_view text, bool hexMode) {
  return hexMode ? std::string(text) : EncodeText(tab, text);
}

std::uint32_t FindSelectionLength(std::string_view text, bool hexMode) {
  return static_cast<std::uint32_t>(hexMode ? text.size() / 2 : text.size());
}

// ---- relative search ---------------------------------------------------------------------------

std::uint32_t RelativeMatches(const std::uint8_t* data, std::uint32_t size, std::string_view text,
                              std::uint32_t* first, std::size_t capacity) {
  const std::size_t length = text.size();
  if (length < 2 || length > size) return 0;
  const std::size_t last = size - length;  // the last offset at which the word fits
  Hits hits{first, capacity};

  std::vector<Pair> pairs;
  for (std::size_t j = 0; j + 1 < length; ++j) {
    if (text[j] == ' ' || text[j + 1] == ' ') continue;
    pairs.push_back({j, static_cast<std::uint8_t>(static_cast<unsigned char>(text[j]) -
                                                  static_cast<unsigned char>(text[j + 1]))});
  }
  if (pairs.empty()) {
    // Only wildcards: every offset matches.
    for (std::size_t i = 0; i <= last && hits.stored < capacity; ++i) hits.Add(i);
    return static_cast<std::uint32_t>(last + 1);
  }
  // Rarest differences first: they reject most offsets soonest.
  const Sample sample(size - 1, [data](std::size_t k) {
    return static_cast<std::uint8_t>(data[k] - data[k + 1]);
  });
  std::stable_sort(pairs.begin(), pairs.end(), [&](const Pair& x, const Pair& y) {
    return sample.Score(x.difference) < sample.Score(y.difference);
  });

  std::size_t i = 0;
#if defined(__SSE2__)
  switch (pairs.size()) {
    case 1: i = ScanPairs<1>(data, last, pairs, hits); break;
    case 2: i = ScanPairs<2>(data, last, pairs, hits); break;
    case 3: i = ScanPairs<3>(data, last, pairs, hits); break;
    default: i = ScanPairs<4>(data, last, pairs, hits); break;
  }
#endif
  for (; i <= last; ++i) {
    if (PairsMatch(data + i, pairs)) hits.Add(i);
  }
  return hits.total;
}

namespace {

std::string HexKey(int value) {
  char digits[16];
  if (value < 0) {
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(value));
  } else {
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(value));
  }
  return digits;
}

}  // namespace

std::optional<Alphabet> AlphabetFor(std::int16_t lowerBase, std::int16_t upperBase) {
  if (lowerBase == -1 && upperBase == -1) return std::nullopt;
  Alphabet alphabet;
  const auto fill = [&alphabet](int base, char firstLetter) {
    for (int k = 0; k < 26; ++k) {
      alphabet[static_cast<std::size_t>(k)] = {HexKey(base + k), static_cast<char>(firstLetter + k)};
    }
  };
  if (lowerBase != -1) fill(lowerBase, 'a');
  if (upperBase != -1) fill(upperBase, 'A');
  return alphabet;
}

bool WriteAlphabet(Tab& tab, std::int16_t lowerBase, std::int16_t upperBase) {
  const std::optional<Alphabet> alphabet = AlphabetFor(lowerBase, upperBase);
  if (!alphabet) return false;
  for (std::size_t k = 0; k < alphabet->size(); ++k) {
    tab.Keys1[k] = (*alphabet)[k].key;
    tab.Texts1[k] = std::string_view(&(*alphabet)[k].letter, 1);
  }
  tab.Counts[0] = 26;
  return true;
}

// ---- pointer search ----------------------------------------------------------------------------

std::string PointerText(std::uint32_t offset) {
  char digits[16];
  const int size = std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(offset));
  const char* low = digits + size - 4;  // the last four digits
  return {low[2], low[3], low[0], low[1]};
}

// ---- the search state of a run -----------------------------------------------------------------

std::uint32_t SearchState::FindPattern(const RomImage& rom, const Tab& tab, std::string_view text,
                                       bool hexMode) {
  const std::vector<std::uint8_t> pattern = HexPairBytes(PatternHexText(tab, text, hexMode));
  const std::uint32_t found =
      FindBytes(rom.RomData(), rom.RomSize(), SearchStart, pattern.data(), pattern.size());
  // The text may be LastSearchText itself (F3); assign copes with that.
  LastSearchText.assign(text.data(), text.size());
  return found;
}

std::uint32_t SearchState::RelativeSearch(const RomImage& rom, std::string_view text) {
  RelCount = 0;
  std::array<std::uint32_t, kMaxRelResults> hits{};
  RelTotal = RelativeMatches(rom.RomData(), rom.RomSize(), text, hits.data(), hits.size());
  for (std::size_t k = 0; k < std::min<std::size_t>(RelTotal, hits.size()); ++k) {
    AddRelResult(hits[k]);
  }
  return RelResults[0];
}

void SearchState::AddRelResult(std::uint32_t offset) {
  if (RelCount > kMaxRelResults - 1) return;
  ++RelCount;
  RelResults[RelCount - 1] = offset;
}

void SearchState::FindLetterBase(const RomImage& rom, std::string_view text,
                                 std::uint32_t firstHit) {
  if (text.empty() || firstHit >= rom.RomSize()) return;
  const int c = static_cast<unsigned char>(text[0]);
  const int b = rom.RomData()[firstHit];
  if (c >= 97) {
    LowerBase = static_cast<std::int16_t>(b - (c - 97));
    UpperBase = -1;
  } else if (c >= 65) {
    UpperBase = static_cast<std::int16_t>(b - (c - 65));
  }
}

SearchState::Step SearchState::StepRelIndex(bool forward) {
  if (RelCount != 1) RelIndex = static_cast<std::uint8_t>(forward ? RelIndex + 1 : RelIndex - 1);
  if (int{RelIndex} > int{RelCount} - 1) RelIndex = 0;
  Step step;
  step.status = "Szukane " + std::to_string(RelIndex + 1) + "/" + std::to_string(RelCount);
  if (RelCount > 0) {
    step.jump = true;
    step.offset = RelResults[RelIndex];
  }
  return step;
}

}  // namespace vexil
