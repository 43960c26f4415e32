// The address sanitizer's options of every program of a sanitizer build
// (linked into each program by the top CMakeLists.txt); ASAN_OPTIONS set
// in the environment still add to them and override them.
//
// intercept_tls_get_addr=0: the leak check at a program's exit then finds
// the thread-local blocks of libraries loaded while the program runs as
// every other block the dynamic linker allocates (reachable), instead of
// by the runtime's guess at their bounds. That guess takes any such block
// that lies 16 bytes past a page boundary for one with a header of an old
// C library before it, and reads a start and a size out of the sanitizer's
// own header of the block instead: the scan then reads from a low address
// that is not mapped and the leak check dies ("Tracer caught signal 11",
// "LeakSanitizer has encountered a fatal error") after every test passed.
// GnuTLS, which FFmpeg loads, takes such a block at the program's exit;
// where the block lands depends on every allocation before it.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
