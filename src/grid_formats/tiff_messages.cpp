/*
 * Keeps libtiff's first error message in a thread-local string, which CatchTiffMessages clears
 * before new work and TiffError gives out afterwards.
 */
#include "grid_formats/tiff_messages.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>

namespace quorvel {

namespace {

thread_local std::string firstError;

void KeepError(const char* module, const char* format, va_list args) {
  if (!firstError.empty()) return;
  // vsnprintf cuts a longer message to 511 characters and its closing null.
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  firstError = module != nullptr && *module != '\0' ? std::string(module) + ": " + text : text;
}

void DropWarning(const char*, const char*, va_list) {}

}  // namespace

void CatchTiffMessages() {
  TIFFSetErrorHandler(KeepError);
  TIFFSetWarningHandler(DropWarning);
  firstError.clear();
}

std::string& TiffError() { return firstError; }

}  // namespace quorvel
