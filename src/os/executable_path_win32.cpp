/*
 * Asks Windows for the path in wide characters, then narrows it.
 */
#include <windows.h>

#include "os/executable_path.h"
#include "os/windows_text.h"

namespace quorvel {

std::string ExecutablePath() {
  wchar_t path[32768];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, 32768);
  // A return equal to the buffer size means the path was cut short.
  if (length == 0 || length >= 32768) return "quorvel";
  return Narrowed(std::wstring(path, length));
}

}  // namespace quorvel
