#include "grid_formats/gdal_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace quorvel {

namespace {

// GDAL's messages while its drivers register are dropped: nothing of it
// reaches the standard error.
void CPL_STDCALL Drop(CPLErr, CPLErrorNum, const char*) {}

struct Loaded {
  GdalLibrary library;
  bool ok = false;
  std::string why;
};

Loaded Load() {
  Loaded loaded;
  // The library the build was linked against, by its soname.
  void* handle = dlopen(QUORVEL_GDAL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    loaded.why = error != nullptr ? error : QUORVEL_GDAL_LIBRARY " could not be loaded";
    return loaded;
  }
  GdalLibrary& gdal = loaded.library;
#define QUORVEL_GDAL_RESOLVE(name)                                                     \
  gdal.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));               \
  if (gdal.name == nullptr) {                                                          \
    loaded.why = QUORVEL_GDAL_LIBRARY " has no function " #name " (GDAL 3 is needed)"; \
    return loaded;                                                                     \
  }
  QUORVEL_GDAL_FUNCTIONS(QUORVEL_GDAL_RESOLVE)
#undef QUORVEL_GDAL_RESOLVE
  gdal.CPLPushErrorHandlerEx(Drop, nullptr);
  gdal.GDALAllRegister();
  gdal.CPLPopErrorHandler();
  loaded.ok = true;
  // The library stays loaded while the process lives: GDAL keeps its
  // drivers and caches until then.
  return loaded;
}

}  // namespace

const GdalLibrary* Gdal(const char** why) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = Load(); });
  if (!loaded.ok) {
    *why = loaded.why.c_str();
    return nullptr;
  }
  return &loaded.library;
}

}  // namespace quorvel
