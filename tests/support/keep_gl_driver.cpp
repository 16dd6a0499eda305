// Sanitizer builds only, linked into test programs that open a GL context. Mesa's software
// driver keeps a few allocations (240 bytes) in its own globals until the process ends, but
// eglTerminate unloads the driver before LeakSanitizer looks, so the memory appears leaked from
// "<unknown module>". Loading the driver once more with RTLD_NODELETE keeps it mapped to the end:
// LeakSanitizer then sees those allocations still referenced by the driver, and any real leak,
// ours or the driver's, is still reported.
#include <dlfcn.h>

namespace {
[[maybe_unused]] const void* const kKeptDriver =
    dlopen(KERBSIDE_GL_DRIVER, RTLD_LAZY | RTLD_NODELETE);
}  // namespace
