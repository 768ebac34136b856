#include "QVRasterDC/cairo_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "qvplatform/debug_output.h"

namespace vellora {

namespace {

const TQVCairoFunctions* Load() {
  // Never unloaded: pixman, behind cairo, sets up tables when it is loaded and never frees
  // them, so a host that loaded and unloaded the engine would leak them each time.
  void* library = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library == nullptr) {
    const char* reason = dlerror();
    qvplatform::OutputDebugString(std::string("cannot load cairo: ") + (reason ? reason : "?"));
    return nullptr;
  }
  static TQVCairoFunctions functions;
  bool complete = true;
#define QV_CAIRO_RESOLVE(name)                                                 \
  functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
  if (functions.name == nullptr) {                                             \
    qvplatform::OutputDebugString("cairo lacks " #name);                       \
    complete = false;                                                          \
  }
  QV_CAIRO_FUNCTIONS(QV_CAIRO_RESOLVE)
#undef QV_CAIRO_RESOLVE
  return complete ? &functions : nullptr;
}

}  // namespace

const TQVCairoFunctions* LoadCairo() {
  static const TQVCairoFunctions* const functions = Load();
  return functions;
}

const TQVCairoFunctions& Cairo() {
  const TQVCairoFunctions* functions = LoadCairo();
  if (functions == nullptr) throw std::runtime_error("cairo is not available");
  return *functions;
}

}  // namespace vellora
