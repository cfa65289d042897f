/*
 * Provides a monotonic clock in seconds and socket waits bounded by deadlines. WriteAll calls send
 * until every byte is out, and polls for writability whenever the socket would block. WaitReadable
 * polls for input and can also watch a second descriptor, which ends the wait early. Every poll is
 * cut to the smaller of the time left before the deadline and a slice. Wipe zeroes a buffer's
 * bytes before emptying it.
 */
#include "Socket.h"

#include "Transport.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lyrica {

// Counts seconds from the steady clock's epoch as a double, so only the differences between two
// calls mean anything.
double RealNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SetNonBlocking(int fd)
{
    // ORs O_NONBLOCK into the current flags, so flags already set stay set.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

namespace {

// Answers true when poll reports either descriptor ready. With a deadline 2.5 s away and a slice
// of 0.1, it waits up to 100 ms. With 0.0004 s left, ceil turns that into 1 ms rather than a busy
// 0.
bool WaitFor(int fd, short events, double deadline, double slice, int wakeFd = -1)
{
    double left = std::min(deadline - RealNow(), slice);
    if (left <= 0) return false;
    pollfd p[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
    // A wakeFd of -1 polls only the socket entry.
    int r = poll(p, wakeFd >= 0 ? 2 : 1, int(std::ceil(left * 1000)));
    return r > 0;
}

} // namespace

bool WriteAll(int fd, const char* data, size_t size, double deadline)
{
    while (size > 0) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE, and that error
        // reaches the final branch, which answers false.
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            size -= size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (RealNow() >= deadline) return false;
            // The slice is the whole remaining time. The loop retries send whatever poll answers,
            // and the deadline check above ends it.
            WaitFor(fd, POLLOUT, deadline, deadline - RealNow());
        } else {
            return false;
        }
    }
    return true;
}

bool WaitReadable(int fd, double deadline, double sliceSeconds, int wakeFd)
{
    return WaitFor(fd, POLLIN, deadline, sliceSeconds, wakeFd);
}

void Wipe(std::string& buffer)
{
    // The writes go through a volatile pointer so they can't be dropped as dead stores to memory
    // about to be released.
    volatile char* p = buffer.data();
    for (size_t i = 0; i < buffer.size(); ++i)
        p[i] = 0;
    buffer.clear();
}

} // namespace lyrica
