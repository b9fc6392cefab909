#include "serve/request_refused.h"

#include <nlohmann/json.hpp>

namespace quorvel {

std::string ErrorJson(int status, const std::string& reason, const std::string& field) {
  nlohmann::json body = {{"status", status}, {"error", reason}};
  if (!field.empty()) body["field"] = field;
  // Bytes that are not UTF-8 (a query's own) are replaced, never thrown on.
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string RefusalJson(const RequestRefused& refused) {
  return ErrorJson(refused.Status(), refused.what(), refused.Field());
}

}  // namespace quorvel
