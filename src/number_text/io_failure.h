#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel {

// The input/output codes: the operating system's numbers the user sees, and
// the codes the text-file layer records itself.
namespace IoCode {
// The operating system's numbers.
inline constexpr std::int32_t FileNotFound = 2;
inline constexpr std::int32_t PathNotFound = 3;
inline constexpr std::int32_t TooManyOpenFiles = 4;
inline constexpr std::int32_t AccessDenied = 5;
inline constexpr std::int32_t SharingViolation = 32;
// A full disk as the operating system reports it. This is what a failed
// write records; it shows as "I/O error 112".
inline constexpr std::int32_t SystemDiskFull = 112;
// The layer's own codes.
// Known to the messages ("Read beyond end of file", "Disk full") but never
// recorded: reading past the end gives 0, and a full disk records the
// system's number above.
inline constexpr std::int32_t ReadBeyondEnd = 100;
inline constexpr std::int32_t LayerDiskFull = 101;
inline constexpr std::int32_t NotAssigned = 102;
inline constexpr std::int32_t NotOpen = 103;
inline constexpr std::int32_t NotOpenForInput = 104;
inline constexpr std::int32_t NotOpenForOutput = 105;
inline constexpr std::int32_t InvalidNumericInput = 106;
}  // namespace IoCode

// An input/output error that ends the running handler.
class IoFailure : public std::runtime_error {
 public:
  // systemError: the operating system's error number behind the code, 0 when
  // the code is the layer's own.
  explicit IoFailure(std::int32_t code, int systemError = 0);
  std::int32_t Code() const { return code_; }
  // The operating system's own words for the failure ("No space left on
  // device"), or an empty text when the code is the layer's own.
  std::string SystemText() const;

 private:
  std::int32_t code_;
  int systemError_;
};

std::string IoMessage(std::int32_t code);

// The code of the latest failed file operation of this thread, 0 when nothing
// failed. Operations overwrite it; only CheckIo (and the handler dispatch after
// an error) clears it.
namespace detail {
// Defined here, constant-initialised, so that every access is a plain
// thread-local load (no wrapper call).
inline thread_local std::int32_t pendingIoCode = 0;
inline thread_local int pendingSystemError = 0;
[[noreturn]] void RaisePendingIoCode();
}  // namespace detail

inline std::int32_t PendingIoCode() { return detail::pendingIoCode; }
// systemError: the operating system's error number behind the code, if any.
inline void RecordIoCode(std::int32_t code, int systemError = 0) {
  detail::pendingIoCode = code;
  detail::pendingSystemError = systemError;
}
inline void ClearPendingIoCode() { RecordIoCode(0); }

// Raises the pending failure, if any, after resetting the code to 0. It runs
// after every value of a grid, so the check itself stays inline.
inline void CheckIo() {
  if (detail::pendingIoCode != 0) detail::RaisePendingIoCode();
}

// The text of the error box: the message, with a period added when the code of
// its last character is above that of ".".
std::string BoxText(std::string_view message);

// The title of the error box: the executable's file name without its folder,
// cut at its first ".", every character after the first in lower case.
std::string BoxTitle(std::string_view executablePath);

}  // namespace quorvel
