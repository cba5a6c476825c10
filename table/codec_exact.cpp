// The exact route: the staged replacement done on the text as it stands, entry after entry, with
// the text held as a list of nodes, each a whole token "$HH|" or one other character.
//
// Every "$HH|" in the text is one node, wherever its characters came from: a real token, an
// inserted text, or pieces of several that came to stand together. Two of them never overlap, so
// the nodes are well defined, and "$" + key + "|" stands exactly where its own nodes do (its "$HH|"
// as tokens, its other characters as characters): a "$HH|" of the text that an occurrence touches
// lies wholly inside it. So an entry's replace-all is a match of a node pattern, found through the
// stage's key index instead of by searching the text: over the whole text when the stage begins,
// and after each entry only next to what it replaced, where new occurrences can form.

#include <algorithm>
#include <functional>
#include <limits>

#include "table/codec.h"

namespace vexil {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::uint16_t kGone = 0xFFFF;  // a node no longer in the text
// Nodes keep an order along the list for sorting occurrences; a replacement shares out the gap
// between its neighbours, and when that runs out the list is numbered again, this far apart.
constexpr std::uint64_t kSpacing = std::uint64_t{1} << 32;

// How many characters of the text a node stands for: four for a token.
std::size_t CharactersOf(std::uint16_t symbol) {
  return symbol >= 0x100 ? 4 : 1;
}

int UpperHexValue(std::uint16_t symbol) {
  if (symbol >= '0' && symbol <= '9') return symbol - '0';
  if (symbol >= 'A' && symbol <= 'F') return symbol - 'A' + 10;
  return -1;
}

template <typename Text>
void Reset(Text& t) {
  t.length = 0;
  t.stopped = false;
  t.symbol.clear();
  t.prev.clear();
  t.next.clear();
  t.merged.clear();
  t.order.clear();
  t.head = -1;
}

template <typename Text>
void Append(Text& t, std::uint16_t symbol) {
  const auto node = static_cast<std::int32_t>(t.symbol.size());
  t.symbol.push_back(symbol);
  t.prev.push_back(node - 1);
  t.next.push_back(-1);
  t.merged.push_back(-1);
  t.order.push_back(static_cast<std::uint64_t>(node + 1) * kSpacing);
  if (node > 0)
    t.next[static_cast<std::size_t>(node - 1)] = node;
  else
    t.head = node;
  t.length += CharactersOf(symbol);
}

template <typename Text>
bool Matches(const Text& t, const std::vector<std::uint16_t>& pattern, std::int32_t node) {
  for (const std::uint16_t symbol : pattern) {
    if (node == -1 || t.symbol[static_cast<std::size_t>(node)] != symbol) return false;
    node = t.next[static_cast<std::size_t>(node)];
  }
  return true;
}

// A node merged into a token stands for that token.
template <typename Text>
std::int32_t Resolve(const Text& t, std::int32_t node) {
  while (node != -1 && t.symbol[static_cast<std::size_t>(node)] == kGone) {
    node = t.merged[static_cast<std::size_t>(node)];
  }
  return node;
}

}  // namespace

// The node that begins at `at`: a token when "$HH|" stands there. Gives the characters it spans.
std::size_t TableCodec::NodeAt(std::string_view text, std::size_t at, std::uint16_t& symbol) {
  if (text[at] == '$' && at + 3 < text.size() && text[at + 3] == '|') {
    const int hi = UpperHexValue(static_cast<unsigned char>(text[at + 1]));
    const int lo = UpperHexValue(static_cast<unsigned char>(text[at + 2]));
    if (hi >= 0 && lo >= 0) {
      symbol = static_cast<std::uint16_t>(kToken | hi << 4 | lo);
      return 4;
    }
  }
  symbol = static_cast<unsigned char>(text[at]);
  return 1;
}

std::vector<std::uint16_t> TableCodec::PatternOf(std::string_view key) {
  std::string text(1, '$');
  text.append(key.data(), key.size()).push_back('|');
  std::vector<std::uint16_t> pattern;
  for (std::size_t at = 0; at < text.size();) {
    std::uint16_t symbol = 0;
    at += NodeAt(text, at, symbol);
    pattern.push_back(symbol);
  }
  return pattern;
}

std::string TableCodec::ExactFromItems(std::size_t from, std::size_t to,
                                       ReplaceVariant variant) const {
  ++exactRuns_;
  const Scratch& s = scratch_;
  Reset(exact_);
  for (std::size_t i = from; i < to; ++i) {
    Append(exact_, s.kind[i] == kSeparator ? std::uint16_t{kRowSeparator}
                                           : static_cast<std::uint16_t>(kToken | s.bytes[i]));
  }
  exact_.limit = DecodedTextLimit(exact_.length);
  return RunExact(variant);
}

std::string TableCodec::ExactFromText(std::string_view tokenText, ReplaceVariant variant) const {
  ++exactRuns_;
  Reset(exact_);
  for (std::size_t at = 0; at < tokenText.size();) {
    std::uint16_t symbol = 0;
    at += NodeAt(tokenText, at, symbol);
    Append(exact_, symbol);
  }
  exact_.limit = DecodedTextLimit(tokenText.size());
  return RunExact(variant);
}

std::string TableCodec::RunExact(ReplaceVariant variant) const {
  const int v = variant == ReplaceVariant::Plain ? 0 : 1;
  ExactText& t = exact_;
  for (int n = 4; n >= 1 && !t.stopped; --n) ExactStage(n, v);
  // The last stage: every token left is a byte that no entry covers. What replaces it can never be
  // part of a token, so one pass does the 256 replace-alls.
  t.out.clear();
  for (std::int32_t x = t.head; x != -1; x = t.next[static_cast<std::size_t>(x)]) {
    if (t.stopped && t.out.size() >= t.limit) break;
    const std::uint16_t symbol = t.symbol[static_cast<std::size_t>(x)];
    if (symbol < kToken) {
      t.out += static_cast<char>(symbol);
    } else if (v == 0) {
      t.out += kUnknownChar;
    } else {
      t.out += {'<', '$', kHexDigits[symbol >> 4 & 15], kHexDigits[symbol & 15], '>'};
    }
  }
  if (t.stopped && t.out.size() > t.limit) t.out.resize(t.limit);
  return t.out;
}

// One stage: its entries in slot order, each replacing every occurrence that stands when it begins,
// left to right without overlap. Only the slots where some occurrence may stand are visited, in
// ascending order, so a stage costs nothing for the thousands of entries a text never meets.
void TableCodec::ExactStage(int n, int v) const {
  ExactText& t = exact_;
  const std::size_t count = slotEntry_[n - 1].size();
  if (count == 0) return;
  if (t.starts.size() < count) t.starts.resize(count);
  t.pending.clear();  // every slot's starts are empty between stages
  for (std::int32_t x = t.head; x != -1; x = t.next[static_cast<std::size_t>(x)]) Discover(n, x, 0);
  const std::size_t reach =
      widest_[n - 1] - 1;  // how far before a new node an occurrence may begin
  while (!t.pending.empty()) {
    std::pop_heap(t.pending.begin(), t.pending.end(), std::greater<>());
    const Index slot = t.pending.back();
    t.pending.pop_back();
    std::vector<std::int32_t>& starts = t.starts[slot];
    std::sort(starts.begin(), starts.end(), [&t](std::int32_t a, std::int32_t b) {
      return t.order[static_cast<std::size_t>(a)] < t.order[static_cast<std::size_t>(b)];
    });
    const std::int32_t e = slotEntry_[n - 1][slot];
    const PieceRef piece = e >= 0 ? stages_[n - 1].entries[static_cast<std::size_t>(e)].pieces[v]
                                  : odd_[n - 1][static_cast<std::size_t>(~e)].pieces[v];
    // Every start is checked again as it comes: an occurrence is taken if it still stands. This
    // entry's own replacements lie before the start being checked, so they never make one.
    t.sites.clear();
    std::int32_t previous = -1;
    for (const std::int32_t node : starts) {
      if (node == previous) continue;
      previous = node;
      if (t.symbol[static_cast<std::size_t>(node)] == kGone) continue;
      const std::size_t nodes = MatchAt(n, slot, node);
      if (nodes > 0) Replace(node, nodes, piece);
    }
    starts.clear();
    // Tokens that the replacements made, then the occurrences they made for the later entries.
    for (const ExactText::Site& site : t.sites) Collapse(site);
    if (t.length > t.limit) {
      t.stopped = true;
      for (const Index later : t.pending) t.starts[later].clear();
      t.pending.clear();
      return;
    }
    for (const ExactText::Site& site : t.sites) {
      std::int32_t first = -1, last = -1;
      if (!SiteNodes(site, first, last)) continue;
      for (std::size_t i = 0; i < reach && t.prev[static_cast<std::size_t>(first)] != -1; ++i) {
        first = t.prev[static_cast<std::size_t>(first)];
      }
      const std::uint64_t end = t.order[static_cast<std::size_t>(last)];
      for (std::int32_t x = first; x != -1 && t.order[static_cast<std::size_t>(x)] <= end;
           x = t.next[static_cast<std::size_t>(x)]) {
        Discover(n, x, std::size_t{slot} + 1);
      }
    }
  }
}

void TableCodec::AddStart(std::size_t slot, std::int32_t node) const {
  ExactText& t = exact_;
  std::vector<std::int32_t>& starts = t.starts[slot];
  if (starts.empty()) {
    t.pending.push_back(static_cast<Index>(slot));
    std::push_heap(t.pending.begin(), t.pending.end(), std::greater<>());
  }
  starts.push_back(node);
}

// Notes the occurrences that begin at `node` for the first entry from `fromSlot` on whose pattern
// they are. An occurrence noted twice, or for an entry that finds it gone, is passed over then.
void TableCodec::Discover(int n, std::int32_t node, std::size_t fromSlot) const {
  ExactText& t = exact_;
  const Stage& stage = stages_[n - 1];
  if (!stage.entries.empty()) {
    std::uint32_t key = 0;
    int tokens = 0;
    for (std::int32_t x = node; tokens < n && x != -1; x = t.next[static_cast<std::size_t>(x)]) {
      const std::uint16_t symbol = t.symbol[static_cast<std::size_t>(x)];
      if (symbol < kToken) break;
      key = key << 8 | (symbol & 0xFF);
      ++tokens;
    }
    if (tokens == n) {
      Index e = stage.First(key);
      while (e != kNone && stage.entries[e].slot < fromSlot) e = stage.entries[e].nextSameKey;
      if (e != kNone) AddStart(stage.entries[e].slot, node);
    }
  }
  const std::vector<Index>& oddStart = oddStart_[n - 1];
  if (oddStart.empty()) return;
  const std::uint16_t first = t.symbol[static_cast<std::size_t>(node)];
  for (Index i = oddStart[first]; i < oddStart[first + 1u]; ++i) {
    const OddEntry& odd = odd_[n - 1][oddOrder_[n - 1][i]];
    if (odd.slot >= fromSlot && Matches(t, odd.pattern, node)) AddStart(odd.slot, node);
  }
}

// How many nodes the entry in `slot` takes at `node`, or 0 when its pattern does not stand there.
std::size_t TableCodec::MatchAt(int n, std::size_t slot, std::int32_t node) const {
  const ExactText& t = exact_;
  const std::int32_t e = slotEntry_[n - 1][slot];
  if (e < 0) {
    const OddEntry& odd = odd_[n - 1][static_cast<std::size_t>(~e)];
    return Matches(t, odd.pattern, node) ? odd.pattern.size() : 0;
  }
  std::uint32_t key = 0;
  for (int i = 0; i < n; ++i) {
    if (node == -1 || t.symbol[static_cast<std::size_t>(node)] < kToken) return 0;
    key = key << 8 | (t.symbol[static_cast<std::size_t>(node)] & 0xFF);
    node = t.next[static_cast<std::size_t>(node)];
  }
  return key == stages_[n - 1].entries[static_cast<std::size_t>(e)].key
             ? static_cast<std::size_t>(n)
             : 0;
}

// The `nodes` nodes from `node` on give way to the characters of `piece`.
void TableCodec::Replace(std::int32_t node, std::size_t nodes, PieceRef piece) const {
  ExactText& t = exact_;
  const auto at = [](auto& v, std::int32_t i) -> auto& {
    return v[static_cast<std::size_t>(i)];
  };
  std::int32_t last = node;
  for (std::size_t i = 1; i < nodes; ++i) last = at(t.next, last);
  const std::int32_t left = at(t.prev, node);
  const std::int32_t right = at(t.next, last);
  for (std::int32_t x = node;; x = at(t.next, x)) {
    t.length -= CharactersOf(at(t.symbol, x));
    at(t.symbol, x) = kGone;
    if (x == last) break;
  }
  if (left == -1)
    t.head = right;
  else
    at(t.next, left) = right;
  if (right != -1) at(t.prev, right) = left;

  const std::size_t size = PieceSize(piece);
  t.length += size;
  if (size == 0) {
    t.sites.push_back({left, -1, -1});
    return;
  }
  const auto gap = [&](std::uint64_t& low, std::uint64_t& high) {
    low = left == -1 ? 0 : at(t.order, left);
    high = right == -1 ? std::numeric_limits<std::uint64_t>::max() : at(t.order, right);
  };
  std::uint64_t low = 0, high = 0;
  gap(low, high);
  if ((high - low) / (size + 1) == 0) {
    Relabel();
    gap(low, high);
  }
  const std::uint64_t step = (high - low) / (size + 1);
  const char* text = texts_.data() + PieceOffset(piece);
  std::int32_t before = left;
  std::int32_t first = -1;
  for (std::size_t i = 0; i < size; ++i) {
    const auto x = static_cast<std::int32_t>(t.symbol.size());
    t.symbol.push_back(static_cast<unsigned char>(text[i]));
    t.prev.push_back(before);
    t.next.push_back(right);
    t.merged.push_back(-1);
    t.order.push_back(low + (i + 1) * step);
    if (before == -1)
      t.head = x;
    else
      at(t.next, before) = x;
    if (right != -1) at(t.prev, right) = x;
    if (first == -1) first = x;
    before = x;
  }
  t.sites.push_back({left, first, before});
}

// The nodes that a replacement left in the text: its characters, or the nodes that merged them
// into tokens; for an empty one, the node before it, which now meets the node after it.
bool TableCodec::SiteNodes(const ExactText::Site& site, std::int32_t& first,
                           std::int32_t& last) const {
  if (site.first != -1) {
    first = Resolve(exact_, site.first);
    last = Resolve(exact_, site.last);
  } else {
    first = last = Resolve(exact_, site.left);
  }
  return first != -1 && last != -1;
}

// Makes one node of every "$HH|" that a replacement formed: such a token holds one of its
// characters, or spans the place where an empty one was, so its "$" is at most three nodes before.
void TableCodec::Collapse(const ExactText::Site& site) const {
  ExactText& t = exact_;
  const auto at = [](auto& v, std::int32_t i) -> auto& {
    return v[static_cast<std::size_t>(i)];
  };
  std::int32_t first = -1, last = -1;
  if (!SiteNodes(site, first, last)) return;
  for (int i = 0; i < 3 && at(t.prev, first) != -1; ++i) first = at(t.prev, first);
  const std::uint64_t end = at(t.order, last);
  for (std::int32_t x = first; x != -1 && at(t.order, x) <= end; x = at(t.next, x)) {
    if (at(t.symbol, x) != '$') continue;
    const std::int32_t hi = at(t.next, x);
    const std::int32_t lo = hi == -1 ? -1 : at(t.next, hi);
    const std::int32_t bar = lo == -1 ? -1 : at(t.next, lo);
    if (bar == -1) break;
    const int hiValue = UpperHexValue(at(t.symbol, hi));
    const int loValue = UpperHexValue(at(t.symbol, lo));
    if (hiValue < 0 || loValue < 0 || at(t.symbol, bar) != '|') continue;
    at(t.symbol, x) = static_cast<std::uint16_t>(kToken | hiValue << 4 | loValue);
    for (const std::int32_t gone : {hi, lo, bar}) {
      at(t.symbol, gone) = kGone;
      at(t.merged, gone) = x;
    }
    const std::int32_t after = at(t.next, bar);
    at(t.next, x) = after;
    if (after != -1) at(t.prev, after) = x;
  }
}

void TableCodec::Relabel() const {
  ExactText& t = exact_;
  std::uint64_t order = kSpacing;
  for (std::int32_t x = t.head; x != -1; x = t.next[static_cast<std::size_t>(x)]) {
    t.order[static_cast<std::size_t>(x)] = order;
    order += kSpacing;
  }
}

}  // namespace vexil
