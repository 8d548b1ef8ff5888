#pragma once
// The machine's thermal state as the kernel reports it (thermal zones under sysfs), in four
// steps: nominal, fair, serious, critical. A machine without readable zones is nominal.

#include <filesystem>

namespace tessarine::platform {

enum class ThermalState { Nominal = 0, Fair = 1, Serious = 2, Critical = 3 };

// The worst state over the zones below `root` (normally /sys/class/thermal): a zone at or above
// a critical or hot trip point is critical, above a passive one (the kernel slows the processor)
// serious, above an active one (fans run) fair.
ThermalState read_thermal_state(const std::filesystem::path& root);

}  // namespace tessarine::platform
