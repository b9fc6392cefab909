#pragma once

#include <stdexcept>
#include <string>

namespace quorvel {

// A request the service refuses: the HTTP status, the field of the request
// it concerns (a query parameter, "body", a header; empty for none) and why,
// in the user's words. Every endpoint raises it; the server answers it as
// JSON.
class RequestRefused : public std::runtime_error {
 public:
  RequestRefused(int status, std::string field, const std::string& reason)
      : std::runtime_error(reason), status_(status), field_(std::move(field)) {}
  int Status() const { return status_; }
  const std::string& Field() const { return field_; }

 private:
  int status_;
  std::string field_;
};

// The JSON body of a refusal: {"error": reason, "field": field, "status": s},
// and of any other error told by its status and words.
std::string RefusalJson(const RequestRefused& refused);
std::string ErrorJson(int status, const std::string& reason, const std::string& field = {});

}  // namespace quorvel
