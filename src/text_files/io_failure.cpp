/*
 * Turns I/O codes into exceptions and user-facing text. A failure is first recorded as pending,
 * with an optional detail kept per thread, and RaisePendingIoCode later throws it as an IoFailure
 * on that same thread. BoxText and BoxTitle are independent of this and only shape strings.
 */
#include "text_files/io_failure.h"

#include <cstring>

#include "text_files/os_error_codes.h"

namespace quorvel {

namespace {

// The detail of the failure pending on this thread, when it has one.
thread_local std::string pendingDetail;

}  // namespace

namespace detail {

void RaisePendingIoCode() {
  // Copied before the clearing, which would lose it. The detailed flag decides whether
  // pendingDetail belongs to this failure, so text left from an earlier one is not attached.
  const PendingIo pending = pendingIo;
  ClearPendingIoCode();
  throw IoFailure(pending.code, pending.systemError,
                  pending.detailed ? std::move(pendingDetail) : std::string());
}

}  // namespace detail

void RecordIoCodeWithDetail(std::int32_t code, int systemError, const std::string& detail) {
  detail::pendingIo = {code, systemError, true};
  pendingDetail = detail;
}

std::string IoMessage(std::int32_t code) {
  switch (code) {
    case IoCode::FileNotFound:
      return "File not found";
    case IoCode::PathNotFound:
      return "Invalid filename";
    case IoCode::TooManyOpenFiles:
      return "Too many open files";
    case IoCode::AccessDenied:
      return "File access denied";
    case IoCode::ReadBeyondEnd:
      return "Read beyond end of file";
    case IoCode::LayerDiskFull:
      return "Disk full";
    case IoCode::InvalidNumericInput:
      return "Invalid numeric input";
    default:
      return "I/O error " + std::to_string(code);
  }
}

IoFailure::IoFailure(std::int32_t code, int systemError, std::string detail)
    : Failure(FailureType::InputOutput, IoMessage(code)),
      code_(code),
      systemError_(systemError),
      detail_(std::move(detail)) {}

std::string IoFailure::SystemText() const {
  // A system error of 0 means there is none; with both parts present the result reads "words;
  // detail".
  const std::string words = systemError_ == 0 ? std::string() : SystemErrorText(systemError_);
  if (detail_.empty()) return words;
  return words.empty() ? detail_ : words + "; " + detail_;
}

std::string BoxText(std::string_view message) {
  std::string text(message);
  // Letters and digits sort after '.' in ASCII and get a full stop, while endings such as '.', '!'
  // and ')' do not. The unsigned cast puts UTF-8 bytes above it too.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

std::string BoxTitle(std::string_view executablePath) {
  // Windows paths separate their folders with either slash.
  const std::size_t slash = executablePath.find_last_of("/\\");
  std::string_view name =
      slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
  // Cut at the first dot, not the last: "C:\Tools\MyApp.v2.exe" gives "MyApp", then "Myapp", as
  // the loop lowers ASCII capitals after the first character.
  name = name.substr(0, name.find('.'));
  std::string title(name);
  for (std::size_t i = 1; i < title.size(); ++i) {
    const char c = title[i];
    if (c >= 'A' && c <= 'Z') title[i] = static_cast<char>(c - 'A' + 'a');
  }
  return title;
}

}  // namespace quorvel
