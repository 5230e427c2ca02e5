// What the checkers are told to overlook: code that is not ours.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAMVELO_LEAK_CHECKER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(TAMVELO_LEAK_CHECKER)
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
    // The ogg library loses a few bytes when it cannot read the headers of a chained file's later link.
    return "leak:libvorbisfile.so\n";
}
#endif

// The thread checker: code that was built without it.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions();

extern "C" const char* __tsan_default_suppressions() {
    // The HTTP library comes as a shared object built without the checker, which then cannot see that the library's
    // workers start after its own statics are set. The software GL driver of the off-screen window likewise hands its
    // locks between its own render threads in ways the checker cannot follow. SDL shares one pixel format among the
    // surfaces that pictures decode into on several threads, under a spin lock of its own that the checker cannot see.
    return "race:libcpp-httplib.so\n"
           "race:swrast_dri.so\n"
           "race:libSDL2-2.0.so\n";
}
#endif
