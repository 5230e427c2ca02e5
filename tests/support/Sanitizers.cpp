// What the thread checker is told to overlook: code that is not ours and was built without the checker.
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
