#pragma once
// SharedLibrary: a shared library opened at run time (dlopen) and the functions looked up in it
// (dlsym). Large libraries the game needs only now and then (video decode, HTTP, the Java VM)
// are opened this way on first use, so that a process start does not map them, relocate them
// and search them for every symbol the GL driver later looks up.
//
// Every symbol the library needs is bound at open (RTLD_NOW); its own symbols stay private to it
// unless it is opened Global, which libraries that later libraries link against by name need
// (the Java VM). Once opened, a library stays mapped until the process ends (RTLD_NODELETE),
// also after the object is gone: libraries of this size keep static state and threads that
// cannot be unloaded safely, and a second open of the same file is then nearly free. Any
// thread; one object is not for concurrent use.
#include <string>

namespace engine {

class SharedLibrary {
public:
    /// Opens `file` (a soname such as "libcurl.so.4" is searched like the linker does; a path
    /// is opened as it stands). Check loaded(); error() says why it did not.
    enum class Scope { Local, Global };

    explicit SharedLibrary(std::string file, Scope scope = Scope::Local);
    /// Gives the library back (it stays mapped; see above).
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    /// What the file was asked for as.
    const std::string& file() const { return file_; }
    /// Why the last open or look-up failed (the loader's own message); empty when none did.
    const std::string& error() const { return error_; }

    /// The address of `symbol`, or nullptr (error() says why) when the library is not loaded or
    /// does not define it.
    void* Symbol(const char* symbol);

    /// Looks up `symbol` into `fn`, whose type is the declaration's (decltype(&::name)), so the
    /// library's headers still check every call. False when it is missing.
    template <class Fn>
    bool Resolve(Fn*& fn, const char* symbol) {
        fn = reinterpret_cast<Fn*>(Symbol(symbol));
        return fn != nullptr;
    }

private:
    std::string file_;
    std::string error_;
    void* handle_ = nullptr;
};

}  // namespace engine
