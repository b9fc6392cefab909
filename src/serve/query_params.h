#pragma once

#include <map>
#include <string>

namespace quorvel {

// A request's query parameters, decoded, as the server hands them over.
using QueryParams = std::multimap<std::string, std::string>;

// The one value of a parameter; nullptr when it is absent. Raises
// RequestRefused (400) for a parameter given twice.
const std::string* SingleParam(const QueryParams& params, const std::string& name);

// The parameter's value, which must be given: RequestRefused (400) naming it
// otherwise.
const std::string& RequiredParam(const QueryParams& params, const std::string& name);

// Refuses (400) a parameter not among the known ones, so that a misspelt
// option is never silently ignored.
void RefuseUnknownParams(const QueryParams& params, std::initializer_list<const char*> known);

}  // namespace quorvel
