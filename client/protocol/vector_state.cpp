#include "client/protocol/vector_state.h"

namespace veslink {

#if defined(__x86_64__) || defined(__i386__)
namespace {
// Built for AVX only here; called only where the processor has it.
__attribute__((target("avx"))) void zero_upper() {
  __builtin_ia32_vzeroupper();
}
}  // namespace

void clear_vector_upper_state() {
  static const bool has_avx = __builtin_cpu_supports("avx");
  if (has_avx) zero_upper();
}
#else
void clear_vector_upper_state() {}
#endif

}  // namespace veslink
