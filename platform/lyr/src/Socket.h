// Socket and buffer helpers shared by the loopback transport and the server program; every wait is
// bounded by a deadline on the real-time clock.
#pragma once

#include <string>

namespace lyrica {

void SetNonBlocking(int fd);
// Writes everything before the deadline; false when the peer is gone or the time is up.
bool WriteAll(int fd, const char* data, size_t size, double deadline);
// Waits until fd (or wakeFd, when given) is readable, at most until the deadline and never longer than
// sliceSeconds.
bool WaitReadable(int fd, double deadline, double sliceSeconds, int wakeFd = -1);
// Clears a buffer that carried a request (a password may have been in it) before it is released.
void Wipe(std::string& buffer);

} // namespace lyrica
