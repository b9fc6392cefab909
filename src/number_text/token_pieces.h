#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "number_text/extended.h"

namespace quorvel {

// A text's tokens converted on several threads at once. The text is cut at
// blanks into pieces, so that no token lies in two of them; each piece's
// tokens are converted in order by a thread of its own; the values of all
// pieces, one after the other, are then those of the text's tokens.
//
// Tokens cuts tokens one at a time: Tokens::IsBlank(c) tells a byte between
// tokens, and Tokens::Next(p, end) gives the next token from p (moving p past
// it), empty at the end. Since each piece starts at a blank, its tokens are
// the whole text's.

// The text in count pieces, each starting at a blank or at the text's start.
template <typename Tokens>
std::vector<std::string_view> CutAtBlanks(std::string_view text, std::size_t count) {
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  for (std::size_t k = 1; k <= count; ++k) {
    std::size_t to = k == count ? text.size() : std::max(from, text.size() * k / count);
    while (to < text.size() && !Tokens::IsBlank(text[to])) ++to;
    pieces.push_back(text.substr(from, to - from));
    from = to;
  }
  return pieces;
}

// One piece's tokens converted in order: the values up to its first refused
// token, and that token (refused is SIZE_MAX when none was).
template <typename Value>
struct ConvertedPiece {
  std::vector<Value> values;
  std::size_t refused = SIZE_MAX;
  std::string_view refusedToken;
  std::size_t stopped = 0;  // where in the piece the conversion stopped
};

// Converts at most most of the piece's tokens into into, whose memory is
// kept from one call to the next. convert(token, value) gives true with the
// token's value, or false for a token it refuses, which ends the piece; it
// must not throw. Runs with extended precision on the calling thread.
template <typename Tokens, typename Value, typename Convert>
void ConvertTokens(std::string_view piece, std::size_t most, ConvertedPiece<Value>& into,
                   const Convert& convert) {
  UseExtendedPrecision();
  into.values.clear();
  into.refused = SIZE_MAX;
  const char* p = piece.data();
  const char* const end = piece.data() + piece.size();
  while (into.values.size() < most) {
    const std::string_view token = Tokens::Next(p, end);
    if (token.empty()) break;
    Value value;
    if (!convert(token, value)) {
      into.refused = into.values.size();
      into.refusedToken = token;
      break;
    }
    into.values.push_back(value);
  }
  into.stopped = static_cast<std::size_t>(p - piece.data());
}

// The pieces' values in the text's order, from index first on, up to limit
// of them: where each piece's values start and how many of them are taken,
// up to the first refused token that lies before the limit.
template <typename Value>
struct PiecesInOrder {
  std::vector<std::size_t> firsts, taken;
  std::size_t end = 0;  // one past the last value taken
  // The piece whose refused token comes first, at index end; or none.
  const ConvertedPiece<Value>* refusal = nullptr;
  // The piece that holds the value at limit - 1, when the values reach it.
  std::size_t last = SIZE_MAX;
};

template <typename Value>
PiecesInOrder<Value> OrderPieces(const std::vector<ConvertedPiece<Value>>& pieces,
                                 std::size_t first, std::size_t limit) {
  PiecesInOrder<Value> order;
  order.firsts.assign(pieces.size(), first);
  order.taken.assign(pieces.size(), 0);
  order.end = first;
  for (std::size_t k = 0; k < pieces.size() && order.end < limit; ++k) {
    order.firsts[k] = order.end;
    order.taken[k] = std::min(pieces[k].values.size(), limit - order.end);
    order.end += order.taken[k];
    if (order.end == limit) {
      order.last = k;
    } else if (pieces[k].refused != SIZE_MAX) {
      order.refusal = &pieces[k];
      break;
    }
  }
  return order;
}

}  // namespace quorvel
