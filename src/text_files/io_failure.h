#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "number_text/failure.h"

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
class IoFailure : public Failure {
 public:
  // systemError: the operating system's error number behind the code, 0 when
  // the code is the layer's own.
  // detail: what the system's words leave out, such as the folder concerned.
  explicit IoFailure(std::int32_t code, int systemError = 0, std::string detail = {});
  std::int32_t Code() const { return code_; }
  std::string SystemText() const override;

 private:
  std::int32_t code_;
  int systemError_;
  std::string detail_;
};

std::string IoMessage(std::int32_t code);

// The code of the latest failed file operation of this thread, 0 when nothing
// failed, with the operating system's error number behind it. Operations
// overwrite it; only CheckIo (and the handler dispatch after an error) clears
// it. Read and written only through the functions below.
struct PendingIo {
  std::int32_t code = 0;
  int systemError = 0;
  bool detailed = false;  // RecordIoCodeWithDetail recorded it, on this thread
};
namespace detail {
// Constant-initialised, so that every access is a plain thread-local load.
inline thread_local PendingIo pendingIo;
[[noreturn]] void RaisePendingIoCode();
}  // namespace detail

inline std::int32_t PendingIoCode() { return detail::pendingIo.code; }
// systemError: the operating system's error number behind the code, if any.
inline void RecordIoCode(std::int32_t code, int systemError = 0) {
  detail::pendingIo = {code, systemError, false};
}
// Records a failure whose system words need a detail to be understood.
void RecordIoCodeWithDetail(std::int32_t code, int systemError, const std::string& detail);
inline void ClearPendingIoCode() { RecordIoCode(0); }
// The pending failure, which stays pending, to be put back or handed to
// another thread.
inline PendingIo PeekPendingIo() { return detail::pendingIo; }
inline void RestorePendingIo(const PendingIo& pending) { detail::pendingIo = pending; }

// Raises the pending failure, if any, after resetting the code to 0. It runs
// after every value of a grid, so the check itself stays inline.
inline void CheckIo() {
  if (detail::pendingIo.code != 0) detail::RaisePendingIoCode();
}

// The text of the error box: the message, with a period added when the code of
// its last character is above that of ".".
std::string BoxText(std::string_view message);

// The title of the error box: the executable's file name without its folder,
// cut at its first ".", every character after the first in lower case.
std::string BoxTitle(std::string_view executablePath);

}  // namespace quorvel
