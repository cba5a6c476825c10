#include "rom/search.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <optional>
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
      total_ = length;
      return;
    }
    const std::size_t step = (length - kChunk) / (kChunks - 1);
    for (std::size_t c = 0; c < kChunks; ++c) {
      for (std::size_t k = c * step, end = k + kChunk; k < end; ++k) ++count_[valueAt(k)];
    }
    total_ = kChunks * kChunk;
  }

  // Lower is rarer. Between values the sample holds equally often, padding (00, FF) and blanks come
  // last, since images are full of them.
  std::uint32_t Score(std::uint8_t value) const {
    const std::uint32_t common = value == 0x00 || value == 0xFF ? 2 : value == 0x20 ? 1 : 0;
    return count_[value] * 4 + common;
  }
  // The part of the range estimated to hold the value; never quite 0.
  double Share(std::uint8_t value) const {
    return (count_[value] + 0.5) / (static_cast<double>(total_) + 1.0);
  }

 private:
  std::array<std::uint32_t, 256> count_{};
  std::size_t total_ = 0;
};

#if defined(__SSE2__) && !defined(VEXIL_SCALAR_SEARCH)
#define VEXIL_SEARCH_SSE2 1
inline __m128i Load(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
#endif

// ---- pattern search ----------------------------------------------------------------------------

constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

// Crochemore and Perrin's two-way matching: linear whatever the data (about two comparisons per
// haystack byte at most), and the shift of the window's last byte skips ahead where that byte
// does not fit. The factorisation is worked out once, so that every hit can be found from the
// last one + 1 without doing it again.
class TwoWay {
 public:
  TwoWay(const std::uint8_t* pat, std::size_t n) : pat_(pat), n_(n) {
    // The critical factorisation pat = u v: the later of the maximal suffixes for the byte order
    // and for its reverse, with the period of that suffix.
    const auto maximalSuffix = [pat, n](bool reversed, std::size_t& period) {
      std::size_t suffix = static_cast<std::size_t>(-1);  // one before the suffix's start
      std::size_t j = 0, k = 1;
      period = 1;
      while (j + k < n) {
        const std::uint8_t a = pat[j + k];
        const std::uint8_t b = pat[suffix + k];
        if (reversed ? b < a : a < b) {
          j += k;
          k = 1;
          period = j - suffix;
        } else if (a == b) {
          if (k != period) {
            ++k;
          } else {
            j += period;
            k = 1;
          }
        } else {
          suffix = j++;
          k = period = 1;
        }
      }
      return suffix + 1;
    };
    std::size_t periodReversed = 0;
    split_ = maximalSuffix(false, period_);
    const std::size_t splitReversed = maximalSuffix(true, periodReversed);
    if (splitReversed > split_) {
      split_ = splitReversed;
      period_ = periodReversed;
    }
    periodic_ = split_ + period_ <= n && std::memcmp(pat, pat + period_, split_) == 0;
    shift_.fill(n);
    for (std::size_t q = 0; q < n; ++q) shift_[pat[q]] = n - q - 1;
  }

  // The first match in hay[from..len) or kNotFound.
  std::size_t Find(const std::uint8_t* hay, std::size_t len, std::size_t from) const {
    const std::uint8_t* const pat = pat_;
    const std::size_t n = n_, split = split_, period = period_;
    std::size_t j = from;
    if (periodic_) {
      // After a match of the right part, the window moves by the period and the part of it
      // already known to match is not compared again.
      std::size_t memory = 0;
      while (len - j >= n) {
        std::size_t skip = shift_[hay[j + n - 1]];
        if (skip > 0) {
          if (memory > 0 && skip < period) skip = n - period;
          memory = 0;
          j += skip;
          continue;
        }
        std::size_t i = std::max(split, memory);
        while (i < n - 1 && pat[i] == hay[i + j]) ++i;
        if (i >= n - 1) {
          i = split;
          while (i > memory && pat[i - 1] == hay[i - 1 + j]) --i;
          if (i <= memory) return j;
          j += period;
          memory = n - period;
        } else {
          j += i - split + 1;
          memory = 0;
        }
      }
    } else {
      const std::size_t step = std::max(split, n - split) + 1;
      while (len - j >= n) {
        const std::size_t skip = shift_[hay[j + n - 1]];
        if (skip > 0) {
          j += skip;
          continue;
        }
        std::size_t i = split;
        while (i < n - 1 && pat[i] == hay[i + j]) ++i;
        if (i >= n - 1) {
          i = split;
          while (i > 0 && pat[i - 1] == hay[i - 1 + j]) --i;
          if (i == 0) return j;
          j += step;
        } else {
          j += i - split + 1;
        }
      }
    }
    return kNotFound;
  }

 private:
  const std::uint8_t* pat_;
  std::size_t n_;
  std::size_t split_ = 0, period_ = 1;
  bool periodic_ = false;
  std::array<std::size_t, 256> shift_;
};

// Offsets are filtered on the pattern's rarest bytes, as many as it takes to expect a candidate
// in a few hundred offsets, and the candidates verified. When candidates still come thick (runs
// of the pattern's own bytes), the two-way scan takes over where the filter stands, and keeps on
// for the later finds of the same finder.
class PatternFinder {
 public:
  PatternFinder(const std::uint8_t* hay, std::size_t len, const std::uint8_t* pat, std::size_t n)
      : hay_(hay), len_(len), pat_(pat), n_(n), last_(len - n) {
    const Sample sample(len, [hay](std::size_t k) { return hay[k]; });
    std::vector<std::size_t> order(n);
    for (std::size_t q = 0; q < n; ++q) order[q] = q;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
      return sample.Score(pat[x]) < sample.Score(pat[y]);
    });
    double share = 1;
    while (filters_ < kMaxFilters && filters_ < n && (filters_ < 2 || share > 1.0 / 256)) {
      at_[filters_] = order[filters_];
      share *= sample.Share(pat[at_[filters_]]);
      ++filters_;
    }
    // The vector filters take 2, 4 or 8 bytes; the last one chosen fills the rest.
    for (std::size_t k = filters_; k < kMaxFilters; ++k) at_[k] = at_[filters_ - 1];
  }

  // The first match at or after `from` (at most last + 1), or kNotFound.
  std::size_t Find(std::size_t from) {
    if (twoWay_) return twoWay_->Find(hay_, len_, from);
#if defined(VEXIL_SEARCH_SSE2)
    if (filters_ <= 2) return Filter<2>(from);
    if (filters_ <= 4) return Filter<4>(from);
    return Filter<8>(from);
#else
    return Rest(from);
#endif
  }

 private:
  static constexpr std::size_t kMaxFilters = 8;

#if defined(VEXIL_SEARCH_SSE2)
  template <std::size_t K>
  std::size_t Filter(std::size_t from) {
    __m128i want[K];
    const std::uint8_t* at[K];
    for (std::size_t k = 0; k < K; ++k) {
      want[k] = _mm_set1_epi8(static_cast<char>(pat_[at_[k]]));
      at[k] = hay_ + at_[k];
    }
    // Offsets i to i + 31 read no further than hay[i + 31 + n - 1]: inside while i + 31 <= last.
    std::size_t i = from;
    for (; i <= last_ && last_ - i >= 31; i += 32) {
      __m128i lo = _mm_cmpeq_epi8(Load(at[0] + i), want[0]);
      __m128i hi = _mm_cmpeq_epi8(Load(at[0] + i + 16), want[0]);
      for (std::size_t k = 1; k < K; ++k) {
        lo = _mm_and_si128(lo, _mm_cmpeq_epi8(Load(at[k] + i), want[k]));
        hi = _mm_and_si128(hi, _mm_cmpeq_epi8(Load(at[k] + i + 16), want[k]));
      }
      std::uint32_t mask = static_cast<std::uint32_t>(_mm_movemask_epi8(lo)) |
                           static_cast<std::uint32_t>(_mm_movemask_epi8(hi)) << 16;
      if (mask == 0) continue;
      for (; mask != 0; mask &= mask - 1) {
        const std::size_t c = i + static_cast<std::size_t>(std::countr_zero(mask));
        if (Verify(c)) return c;
      }
      if (TooDense(i)) return TwoWayFrom(i + 32);
    }
    return Rest(i);
  }
#endif

  // The offsets from i on, one by one.
  std::size_t Rest(std::size_t i) {
    for (; i <= last_; ++i) {
      bool candidate = true;
      for (std::size_t k = 0; k < filters_ && candidate; ++k) {
        candidate = hay_[i + at_[k]] == pat_[at_[k]];
      }
      if (candidate && Verify(i)) return i;
      if ((i & 1023) == 0 && TooDense(i)) return TwoWayFrom(i + 1);
    }
    return kNotFound;
  }

  std::size_t TwoWayFrom(std::size_t from) {
    twoWay_.emplace(pat_, n_);
    return twoWay_->Find(hay_, len_, from);
  }

  // Whether the pattern stands at offset c; a candidate costs 1, and 1 more for each further 16
  // bytes compared.
  bool Verify(std::size_t c) {
    const std::uint8_t* p = hay_ + c;
    std::size_t k = 0;
    ++work_;
    for (; n_ - k >= 16; k += 16, ++work_) {
      if (std::memcmp(p + k, pat_ + k, 16) != 0) return false;
    }
    return std::memcmp(p + k, pat_ + k, n_ - k) == 0;
  }
  // More than a unit of verifying per eight offsets costs more than the two-way scan would.
  bool TooDense(std::size_t i) const {
    return work_ > 1024 + i / 8;
  }

  const std::uint8_t* hay_;
  std::size_t len_;
  const std::uint8_t* pat_;
  std::size_t n_;
  std::size_t last_;                  // the last offset at which the pattern fits
  std::size_t at_[kMaxFilters] = {};  // the filter's pattern positions, rarest byte first
  std::size_t filters_ = 0;
  std::size_t work_ = 0;
  std::optional<TwoWay> twoWay_;  // once candidates came too thick
};

// ---- relative search ---------------------------------------------------------------------------

// A pair of neighbouring letters that is no wildcard: the byte at offset + at minus the byte after
// it must be `difference` modulo 256.
struct Pair {
  std::size_t at;
  std::uint8_t difference;
};

// The bits set in a mask. The baseline instruction set has no popcnt, and std::popcount's library
// call costs more than this where every offset matches.
inline std::uint32_t Ones(std::uint32_t x) {
  x = x - ((x >> 1) & 0x55555555u);
  x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0Fu;
  return (x * 0x01010101u) >> 24;
}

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
    total += Ones(mask);
    for (; mask != 0 && stored < capacity; mask &= mask - 1) {
      first[stored++] = static_cast<std::uint32_t>(base + std::countr_zero(mask));
    }
  }
  // Whether offsets are still kept; once not, the scan only counts.
  bool Keeping() const { return stored < capacity; }
};

// Keeps every matching offset.
struct AllHits {
  std::vector<std::uint32_t>* all;
  std::uint32_t total = 0;

  void Add(std::size_t offset) {
    ++total;
    all->push_back(static_cast<std::uint32_t>(offset));
  }
  void AddMask(std::size_t base, std::uint32_t mask) {
    total += Ones(mask);
    for (; mask != 0; mask &= mask - 1) {
      all->push_back(static_cast<std::uint32_t>(base + std::countr_zero(mask)));
    }
  }
  bool Keeping() const { return true; }
};

bool PairsMatch(const std::uint8_t* p, const std::vector<Pair>& pairs) {
  for (const Pair& pair : pairs) {
    if (static_cast<std::uint8_t>(p[pair.at] - p[pair.at + 1]) != pair.difference) return false;
  }
  return true;
}

#if defined(VEXIL_SEARCH_SSE2)
// 32 offsets at a time: the K rarest pairs decide in registers, the others are checked only where
// offsets passed them. Gives the first offset not scanned.
template <std::size_t K, typename Sink>
std::size_t ScanPairs(const std::uint8_t* data, std::size_t last, const std::vector<Pair>& pairs,
                      Sink& result) {
  struct Wanted {
    const std::uint8_t* at;
    __m128i difference;
  };
  std::vector<Wanted> wanted;
  for (const Pair& pair : pairs) {
    wanted.push_back({data + pair.at, _mm_set1_epi8(static_cast<char>(pair.difference))});
  }
  Wanted filter[K];
  std::copy_n(wanted.begin(), K, filter);
  const Wanted* const rest = wanted.data() + K;
  const std::size_t restSize = wanted.size() - K;
  Sink hits = result;  // a local copy stays in registers

  // Whether the difference at w.at + i + m is the wanted one, for m from 0 to 15.
  const auto equal = [](const Wanted& w, std::size_t i) {
    return _mm_cmpeq_epi8(_mm_sub_epi8(Load(w.at + i), Load(w.at + i + 1)), w.difference);
  };
  // Once the first hits are kept, matches are only counted: in byte lanes, two a block at most,
  // summed before a lane can overflow.
  const __m128i zero = _mm_setzero_si128();
  __m128i counts = zero;
  std::size_t counted = 0;
  const auto sumCounts = [&] {
    const __m128i sums = _mm_sad_epu8(counts, zero);
    hits.total +=
        static_cast<std::uint32_t>(_mm_extract_epi16(sums, 0) + _mm_extract_epi16(sums, 4));
    counts = zero;
    counted = 0;
  };
  // Offsets i to i + 31 read no further than data[i + 31 + L - 1]: inside while i + 31 <= last.
  std::size_t i = 0;
  for (; i <= last && last - i >= 31; i += 32) {
    __m128i lo = equal(filter[0], i);
    __m128i hi = equal(filter[0], i + 16);
    for (std::size_t k = 1; k < K; ++k) {
      lo = _mm_and_si128(lo, equal(filter[k], i));
      hi = _mm_and_si128(hi, equal(filter[k], i + 16));
    }
    if (_mm_movemask_epi8(_mm_or_si128(lo, hi)) == 0) continue;
    for (std::size_t k = 0; k < restSize; ++k) {
      lo = _mm_and_si128(lo, equal(rest[k], i));
      hi = _mm_and_si128(hi, equal(rest[k], i + 16));
      // long words: stop once no offset is left
      if (k % 4 == 3 && _mm_movemask_epi8(_mm_or_si128(lo, hi)) == 0) break;
    }
    if (hits.Keeping()) {
      hits.AddMask(i, static_cast<std::uint32_t>(_mm_movemask_epi8(lo)) |
                          static_cast<std::uint32_t>(_mm_movemask_epi8(hi)) << 16);
    } else {
      counts = _mm_sub_epi8(_mm_sub_epi8(counts, lo), hi);
      if (++counted == 127) sumCounts();
    }
  }
  sumCounts();
  result = hits;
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
    if (hit != nullptr)
      found = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - hay);
  } else {
    found = PatternFinder(hay, len, pattern, n).Find(0);
  }
  return found == kNotFound ? size : start + static_cast<std::uint32_t>(found);
}

std::vector<std::uint32_t> FindAllBytes(const std::uint8_t* data, std::uint32_t size,
                                        std::uint32_t start, const std::uint8_t* pattern,
                                        std::size_t n) {
  std::vector<std::uint32_t> hits;
  if (n == 0 || start > size || n > size - start) return hits;
  const std::uint8_t* hay = data + start;
  const std::size_t len = size - start;
  const auto add = [&](std::size_t at) { hits.push_back(start + static_cast<std::uint32_t>(at)); };
  if (n == 1) {
    for (std::size_t at = 0; at < len;) {
      const void* hit = std::memchr(hay + at, pattern[0], len - at);
      if (hit == nullptr) break;
      const auto found = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - hay);
      add(found);
      at = found + 1;
    }
    return hits;
  }
  // One finder for every hit: its sample, filter and factorisation are worked out once.
  PatternFinder finder(hay, len, pattern, n);
  for (std::size_t at = finder.Find(0); at != kNotFound; at = finder.Find(at + 1)) add(at);
  return hits;
}

namespace {

// The first entry of `n` bytes whose whole text is `character`, or nothing.
std::optional<std::size_t> EntryOfCharacter(const Tab& tab, int n, std::string_view character) {
  for (std::size_t k = 0; k < tab.Count(n); ++k) {
    if (tab.Texts(n)[k].view() == character) return k;
  }
  return std::nullopt;
}

// A search text resolved character by character, each to the first one-byte entry whose whole
// text it is, else the first of two, three or four bytes: the first character none has, or the
// pattern.
struct ResolvedText {
  std::optional<std::string> missing;
  bool longer = false;  // a character takes a longer entry: the pattern is `digits`
  std::string digits;   // the entries' keys, in the text's order
};

ResolvedText Resolve(const Tab& tab, std::string_view text) {
  ResolvedText out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = CharacterLength(text, at, tab.Encoding);
    const std::string_view character = text.substr(at, length);
    int n = 0;
    std::optional<std::size_t> slot;
    while (!slot && n < 4) slot = EntryOfCharacter(tab, ++n, character);
    if (!slot) {
      out.missing = std::string(character);
      return out;
    }
    out.longer = out.longer || n > 1;
    out.digits += PlainKeyOf(MatchKeyOf(tab.Keys(n)[*slot]));
    at += length;
  }
  return out;
}

// Texts that one-byte entries cover go through EncodeText, as they always did.
std::string PatternOf(const Tab& tab, std::string_view text, const ResolvedText& resolved) {
  return resolved.longer ? resolved.digits : EncodeText(tab, text);
}

}  // namespace

std::string PatternHexText(const Tab& tab, std::string_view text, bool hexMode) {
  if (hexMode) return std::string(text);
  return PatternOf(tab, text, Resolve(tab, text));
}

std::uint32_t FindSelectionLength(std::string_view text, bool hexMode, TextEncoding encoding) {
  return static_cast<std::uint32_t>(hexMode ? text.size() / 2 : CharacterCount(text, encoding));
}

std::optional<std::string> UncoveredCharacter(const Tab& tab, std::string_view text) {
  return Resolve(tab, text).missing;
}

// ---- relative search ---------------------------------------------------------------------------

namespace {

// The one scan behind RelativeMatches and AllRelativeMatches; the sink decides what is kept.
template <typename Sink>
std::uint32_t ScanRelative(const std::uint8_t* data, std::uint32_t size, std::string_view text,
                           Sink& hits) {
  const std::size_t length = text.size();
  if (length < 2 || length > size) return 0;
  const std::size_t last = size - length;  // the last offset at which the word fits

  std::vector<Pair> pairs;
  for (std::size_t j = 0; j + 1 < length; ++j) {
    if (text[j] == ' ' || text[j + 1] == ' ') continue;
    pairs.push_back({j, static_cast<std::uint8_t>(static_cast<unsigned char>(text[j]) -
                                                  static_cast<unsigned char>(text[j + 1]))});
  }
  if (pairs.empty()) {
    // Only wildcards: every offset matches.
    for (std::size_t i = 0; i <= last && hits.Keeping(); ++i) hits.Add(i);
    return static_cast<std::uint32_t>(last + 1);
  }
  // Rarest differences first: they reject most offsets soonest.
  const Sample sample(
      size - 1, [data](std::size_t k) { return static_cast<std::uint8_t>(data[k] - data[k + 1]); });
  std::stable_sort(pairs.begin(), pairs.end(), [&](const Pair& x, const Pair& y) {
    return sample.Score(x.difference) < sample.Score(y.difference);
  });

  std::size_t i = 0;
#if defined(VEXIL_SEARCH_SSE2)
  i = pairs.size() == 1 ? ScanPairs<1>(data, last, pairs, hits)
                        : ScanPairs<2>(data, last, pairs, hits);
#endif
  for (; i <= last; ++i) {
    if (PairsMatch(data + i, pairs)) hits.Add(i);
  }
  return hits.total;
}

}  // namespace

std::uint32_t RelativeMatches(const std::uint8_t* data, std::uint32_t size, std::string_view text,
                              std::uint32_t* first, std::size_t capacity) {
  Hits hits{first, capacity};
  return ScanRelative(data, size, text, hits);
}

std::vector<std::uint32_t> AllRelativeMatches(const std::uint8_t* data, std::uint32_t size,
                                              std::string_view text) {
  std::vector<std::uint32_t> all;
  AllHits hits{&all};
  ScanRelative(data, size, text, hits);
  return all;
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

std::optional<Alphabet> AlphabetFor(LetterBase lowerBase, LetterBase upperBase) {
  if (!lowerBase && !upperBase) return std::nullopt;
  Alphabet alphabet;
  const auto fill = [&alphabet](int base, char firstLetter) {
    for (int k = 0; k < 26; ++k) {
      alphabet[static_cast<std::size_t>(k)] = {HexKey(base + k),
                                               static_cast<char>(firstLetter + k)};
    }
  };
  if (lowerBase) fill(*lowerBase, 'a');
  if (upperBase) fill(*upperBase, 'A');
  return alphabet;
}

bool WriteAlphabet(Tab& tab, LetterBase lowerBase, LetterBase upperBase) {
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
  std::uint32_t found = rom.RomSize();
  const ResolvedText resolved = hexMode ? ResolvedText{} : Resolve(tab, text);
  if (!resolved.missing) {
    const std::vector<std::uint8_t> pattern =
        HexPairBytes(hexMode ? std::string(text) : PatternOf(tab, text, resolved));
    found = FindBytes(rom.RomData(), rom.RomSize(), SearchStart, pattern.data(), pattern.size());
  }
  // The text may be LastSearchText itself (F3); assign copes with that.
  LastSearchText.assign(text.data(), text.size());
  LastSearchEncoding = tab.Encoding;
  return found;
}

std::string SearchState::LastSearchTextIn(TextEncoding encoding) const {
  if (encoding == LastSearchEncoding) return LastSearchText;
  const std::optional<std::string> converted =
      Utf8ToEncoded(EncodedToUtf8(LastSearchText, LastSearchEncoding), encoding);
  return converted ? *converted : LastSearchText;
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
    UpperBase.reset();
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
