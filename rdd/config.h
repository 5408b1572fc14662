#pragma once
// The layer's switches as the other commands read them.

#include <string>

namespace rdd::config {

// SET 11: records marked deleted are hidden in every work area.
bool hideDeleted();
// The driver of opens that name none (upper case).
const std::string& defaultDriver();
// Whether the driver is one the layer serves.
bool knownDriver(const std::string& driver);
// Registers, once, the program end's closing steps: every work area closed,
// then the client shut down.
void registerProgramEnd();

}  // namespace rdd::config
