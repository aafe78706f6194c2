// The lock that makes a second instance of the same window class fail to start.
#pragma once

#include <string>

namespace kit {
// False when another process holds the lock of that class name.
bool AcquireInstanceLock(const std::string& className);
void ReleaseInstanceLock();
}  // namespace kit
