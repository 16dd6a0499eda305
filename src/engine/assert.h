// KERBSIDE_ASSERT(condition, message): a programmer's mistake, stated where it would do harm.
// In debug builds and sanitizer builds (KERBSIDE_CHECKED) a false condition stops the program
// with the message, which says the fix, and the file and line. Release builds compile it away
// and the code after it runs its release fallback (a null handle, a tagged error log line).
//
//   KERBSIDE_ASSERT(target, "Ref: dereferenced a null or destroyed handle; test it first");
#pragma once

#if !defined(NDEBUG) || defined(KERBSIDE_CHECKED)
#define KERBSIDE_ASSERTS_ENABLED 1
#else
#define KERBSIDE_ASSERTS_ENABLED 0
#endif

namespace assert_detail {
[[noreturn]] void Fail(const char* condition, const char* message, const char* file, int line);
}  // namespace assert_detail

#if KERBSIDE_ASSERTS_ENABLED
#define KERBSIDE_ASSERT(condition, message) \
  ((condition) ? (void)0 : ::assert_detail::Fail(#condition, message, __FILE__, __LINE__))
#else
#define KERBSIDE_ASSERT(condition, message) ((void)sizeof(!(condition)))
#endif
