// The logical state of a digital output, as the devices read it.
#include "ui/core/jobs/document_outputs.h"

#include "devices/output_state.h"

namespace uicore {

std::uint32_t IsOutputActive(int n) { return OutputActiveMask(n); }

}  // namespace uicore
