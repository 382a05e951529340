// The processor's vector registers as our SSE code finds them. Library code
// built for AVX-512 can leave the upper halves of the registers in use; the
// processor then makes every plain SSE instruction wait on them, which
// runs the screen protocol at less than half its speed (measured on our
// build machines: the GUI command stream 55 MiB/s with them in use, 130
// MiB/s with them cleared at the start of each block of host data).
#pragma once

namespace veslink {

// Clears the upper halves (VZEROUPPER) where the processor has them; nothing
// elsewhere. Cheap: one instruction after a check made once.
void clear_vector_upper_state();

}  // namespace veslink
