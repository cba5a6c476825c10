// The table editor's views of the record and how a view's rows go back into it, apart from any
// window. A view is one group of the record, numbered as the editor's grid tags it: 1 to 4 the
// entries of that key length, 5 the two codes.
//
// Rows are 8-bit text, a key cell and a value cell each. Showing an entry view removes every "|$"
// from the keys, so they show as plain digits; texts are shown as they are, "|$" included, so that
// applying a view never changes a text nobody edited.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/tab.h"

namespace vexil {

constexpr int kCodesView = 5;
// The value cells that name the codes' rows.
constexpr std::string_view kLineBreakRowName = "NL_DTE";
constexpr std::string_view kEndRowName = "KD_DTE";

struct EditRow {
  std::string Key;
  std::string Value;

  friend bool operator==(const EditRow&, const EditRow&) = default;
};

// Every "|$" of a text removed in one pass from the left, as a replace-all does: "||$$" keeps the
// "|$" that the removal makes.
std::string RemoveKeyJoins(std::string_view text);

// The rows a view shows: for n = 1 to 4 one row per n-byte entry in force, in slot order, the key
// as plain digits ("8140") and the text unchanged; for the codes view (LineBreakCode, "NL_DTE") and
// (EndCode, "KD_DTE"), or no rows when both codes are empty. Any other view shows nothing.
std::vector<EditRow> ViewRows(const Tab& tab, int view);

// Why a view's rows could not be stored. Row counts from 1, as the grid numbers its data rows.
struct ApplyRefusal {
  enum class Reason {
    ShortKey,  // the row's key has fewer than 2n characters in the n-byte view
  };
  Reason Why = Reason::ShortKey;
  std::size_t Row = 0;
  std::size_t Rows = 0;       // rows in the view
  std::size_t KeyLength = 0;  // characters the view's keys need (2n), for ShortKey
};

// "&Zastosuj": first the name (cut to 40 characters), then the rows of `view`. A view emptied (no
// rows, or none with anything in its cells) empties its group: an entry view's count becomes 0,
// the codes view clears both codes. Otherwise the rows are stored unless row 1's key is empty. An
// entry view's rows replace its entries in force: the count becomes the number of rows, texts are
// cut to 20, a 1-byte view's keys are stored as typed and a longer view's keys are taken two
// characters a byte, characters past the 2n-th ignored. Slots past the new count keep what they
// held. The codes view stores row 1's key as LineBreakCode and row 2's as EndCode, each only when
// not empty.
//
// A view that cannot be stored whole (a key shorter than 2n characters in a 2- to 4-byte view) is
// refused at its first such row: the name is stored, nothing of the rows. A view takes any number
// of rows.
std::optional<ApplyRefusal> ApplyView(Tab& tab, int view, std::string_view name,
                                      const std::vector<EditRow>& rows);

}  // namespace vexil
