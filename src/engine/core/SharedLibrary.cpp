#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

namespace {
std::string LastError(const char* fallback) {
    const char* text = dlerror();
    return text ? text : fallback;
}
}  // namespace

SharedLibrary::SharedLibrary(std::string file, Scope scope) : file_(std::move(file)) {
    handle_ = dlopen(file_.c_str(), RTLD_NOW | RTLD_NODELETE | (scope == Scope::Global ? RTLD_GLOBAL : RTLD_LOCAL));
    if (!handle_) error_ = LastError("cannot open the library");
}

SharedLibrary::~SharedLibrary() {
    if (handle_) dlclose(handle_);
}

void* SharedLibrary::Symbol(const char* symbol) {
    if (!handle_) return nullptr;
    dlerror();   // clears a stale message, so a null result is told apart from a null symbol
    void* address = dlsym(handle_, symbol);
    if (!address) error_ = LastError((file_ + ": no symbol " + symbol).c_str());
    return address;
}

}  // namespace engine
