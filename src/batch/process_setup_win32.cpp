
// clang-format off
#include <windows.h>  // before the other Windows headers, which need it
// clang-format on

#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "batch/process_setup.h"
#include "os/file_replacement.h"
#include "os/windows_text.h"

namespace quorvel {

std::vector<std::string> CommandArguments(int, char**) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; wide != nullptr && i < count; ++i) args.push_back(Narrowed(wide[i]));
  if (wide != nullptr) ::LocalFree(wide);
  return args;
}

void PrepareBatchProcess() {
  // A reader of standard output that goes away already shows as a write
  // error on Windows; an interruption removes the files being written.
  PrepareSignalsForFileWriting();
  // The program's texts are UTF-8 (file names as typed, degree signs): a
  // console shows them as such, not in its old code page, which it gets back
  // when the program ends. Pipes and files get the bytes as they are.
  static const UINT consoleCodePage = ::GetConsoleOutputCP();
  if (consoleCodePage != 0 && ::SetConsoleOutputCP(CP_UTF8)) {
    std::atexit([] { ::SetConsoleOutputCP(consoleCodePage); });
  }
}

bool StandardErrorIsTerminal() { return ::_isatty(::_fileno(stderr)) != 0; }

}  // namespace quorvel
