// The sanitizers' defaults for every program of the sanitizer build (an
// ASAN_OPTIONS in the environment still adds to or overrides them).
//
// intercept_tls_get_addr=0: AddressSanitizer's record of the thread-local
// blocks that __tls_get_addr hands out goes wrong for the OpenGL driver's
// libraries, and the leak check at exit then reads a block at a garbage address
// and dies ("Tracer caught signal 11") in about half of the runs on two cores.
// Our own libraries' thread-locals are static TLS, which the leak check still
// scans.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
