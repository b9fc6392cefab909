/*
 * Looks up query parameters in a multimap, which keeps a repeated name as separate entries, and
 * turns a repeated, missing or unknown one into a 400 refusal naming it.
 */
#include "serve/query_params.h"

#include <algorithm>
#include <cstring>

#include "serve/request_refused.h"

namespace quorvel {

const std::string* SingleParam(const QueryParams& params, const std::string& name) {
  // The range holds the name's entries: an empty one means absent, and a second entry is refused
  // rather than one of the two picked.
  const auto [first, last] = params.equal_range(name);
  if (first == last) return nullptr;
  if (std::next(first) != last) throw RequestRefused(400, name, name + " given twice");
  return &first->second;
}

const std::string& RequiredParam(const QueryParams& params, const std::string& name) {
  const std::string* value = SingleParam(params, name);
  if (value == nullptr) throw RequestRefused(400, name, name + " is missing");
  return *value;
}

void RefuseUnknownParams(const QueryParams& params, std::initializer_list<const char*> known) {
  for (const auto& [name, value] : params) {
    const bool isKnown =
        std::any_of(known.begin(), known.end(), [&](const char* k) { return name == k; });
    if (!isKnown) throw RequestRefused(400, name, "unknown parameter " + name);
  }
}

}  // namespace quorvel
