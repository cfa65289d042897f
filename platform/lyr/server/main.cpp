// lyrserver: serves the print servers of a fixture over loopback for the lyr10 frameworks. It reads the
// fixture from descriptor 3 (or the file named by --fixture), listens on an ephemeral port of 127.0.0.1,
// writes "PORT n" and serves until its standard input closes. Each request may carry a fault directive
// (delay, hang, silence, drop, close after some bytes, reset) that it carries out on the socket.
#include "Engine.h"
#include "Protocol.h"
#include "Socket.h"
#include "Transport.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <list>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace lyrica;

namespace {

// Set once by main after its accept loop ends; ReadExactly and Sleep check it every slice, so each
// worker returns and can be joined within about kSlice seconds.
std::atomic<bool> gStopping{false};

// A connection that stays idle this long is closed.
constexpr double kIdleLimit = 600;
// Seconds allowed to read a frame body once its header has arrived, and to write a whole answer.
constexpr double kWriteLimit = 10;
// Longest single wait in seconds, so that a stop is noticed within 0.2 s even during long reads or
// delays.
constexpr double kSlice = 0.2;

// Returns true only once all size bytes have arrived. It gives up on a stop, on the deadline
// passing, on the peer closing (recv returns 0) or on any recv error other than EINTR. A wait that
// only times out on its slice goes round again.
bool ReadExactly(int fd, char* out, size_t size, double deadline)
{
    while (size > 0) {
        if (gStopping || !WaitReadable(fd, deadline, kSlice)) {
            if (gStopping || RealNow() >= deadline) return false;
            continue;
        }
        ssize_t n = recv(fd, out, size, 0);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return false;
        }
        out += n;
        size -= size_t(n);
    }
    return true;
}

// The header wait uses the idle limit, so a silent client is dropped after 600 s, while the body
// must follow within kWriteLimit. A declared length above kMaxFrameBytes ends the connection
// before any buffer is sized.
bool ReadFrame(int fd, uint32_t& id, std::string& payload)
{
    char header[kFrameHeaderBytes];
    if (!ReadExactly(fd, header, sizeof header, RealNow() + kIdleLimit)) return false;
    uint32_t length;
    ReadFrameHeader(header, length, id);
    if (length > kMaxFrameBytes) return false;
    payload.assign(length, '\0');
    return ReadExactly(fd, payload.data(), length, RealNow() + kWriteLimit);
}

// Sleeps in slices of at most kSlice so that a long delay directive ends early on a stop; zero or
// negative seconds return at once.
void Sleep(double seconds)
{
    double until = RealNow() + seconds;
    while (!gStopping && RealNow() < until)
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(kSlice, until - RealNow())));
}

// One thread per connection. The Engine exists only after a Hello names a server model of the
// fixture; until then every other request is answered with kLyricaErrInvalidHandle. A later
// successful Hello replaces the engine and with it every session. Bytes that do not decode into a
// request end the connection.
void Serve(int fd, std::shared_ptr<const Fixture> fixture)
{
    std::unique_ptr<Engine> engine;
    bool silent = false;
    uint32_t id;
    std::string payload;
    while (ReadFrame(fd, id, payload)) {
        Value value;
        Request request;
        bool ok = Decode(payload, value) == 0 && Request::FromValue(value, request);
        // The payload and the argument texts are wiped once used, because they can hold passwords.
        Wipe(payload);
        if (!ok) break;
        Answer answer;
        if (request.op == Op::Hello) {
            // A Hello whose name is absent or unknown answers kLyricaErrHostNotFound and leaves
            // any earlier engine in place.
            const ServerModel* model = request.TextArg(0) ? fixture->Find(*request.TextArg(0)) : nullptr;
            if (model)
                engine = std::make_unique<Engine>(fixture, *model);
            else
                answer.status = kLyricaErrHostNotFound;
            // A Hello's answer takes the directive too, as Engine::Handle does for every other
            // request.
            ShapeAnswer(answer, request.directive);
        } else if (engine) {
            answer = engine->Handle(request);
        } else {
            answer.status = kLyricaErrInvalidHandle;
        }
        for (Value& v : request.args)
            Wipe(v.text);
        const Directive& d = request.directive;
        // Silence is sticky: after one silence directive, requests are still read and handled but
        // no answer is ever written. A hang skips only this answer.
        silent = silent || d.silence;
        if (silent || d.hang) continue;
        Sleep(d.delay);
        std::string frame = Frame(id, Encode(answer.ToValue()));
        // SO_LINGER with a zero timeout makes the close send a reset instead of an orderly
        // shutdown.
        if (d.reset) {
            linger l{1, 0};
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            break;
        }
        if (d.drop) break;
        // A negative closeAfter means off. Otherwise only the first closeAfter bytes are written
        // before the close, for example 3 bytes of the header; 0 writes nothing.
        if (d.closeAfter >= 0) {
            WriteAll(fd, frame.data(), std::min(frame.size(), size_t(d.closeAfter)), RealNow() + kWriteLimit);
            break;
        }
        if (!WriteAll(fd, frame.data(), frame.size(), RealNow() + kWriteLimit)) break;
    }
    close(fd);
}

// Collects the fixture text until end of file, refusing more than 64 MiB.
bool ReadAll(int fd, std::string& out)
{
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) return errno == EINTR ? true : false;
        out.append(buffer, size_t(n));
        if (out.size() > (size_t(64) << 20)) return false;
    }
}

} // namespace

// On any setup failure, "ERROR ..." goes to standard output and the exit status is 2. Descriptor 3
// is closed in both fixture cases.
int main(int argc, char** argv)
{
    std::string xml;
    if (argc == 3 && strcmp(argv[1], "--fixture") == 0) {
        std::ifstream in(argv[2], std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        xml = s.str();
    } else if (!ReadAll(3, xml)) {
        printf("ERROR fixture unreadable\n");
        return 2;
    }
    close(3);
    auto fixture = std::make_shared<Fixture>();
    std::string error;
    if (!ReadFixture(xml, *fixture, error)) {
        printf("ERROR %s\n", error.c_str());
        return 2;
    }

    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed port asks for an ephemeral one; getsockname then reports the port the kernel
    // chose.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(listener, 16) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        printf("ERROR can't listen\n");
        return 2;
    }
    printf("PORT %d\n", ntohs(a.sin_port));
    fflush(stdout);

    std::list<std::thread> workers;
    for (;;) {
        // Descriptor 0 is watched beside the listener. Its end of file (a read of 0 bytes) or a
        // read error stops the server; any byte read is discarded.
        pollfd p[2] = {{listener, POLLIN, 0}, {0, POLLIN, 0}};
        if (poll(p, 2, -1) < 0 && errno != EINTR) break;
        if (p[1].revents) {
            char c;
            if (read(0, &c, 1) <= 0) break; // the frameworks' process closed the pipe
        }
        if (p[0].revents & POLLIN) {
            int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            // Every worker shares the one read-only fixture; threads stay in the list until
            // shutdown joins them.
            workers.emplace_back(Serve, fd, fixture);
        }
    }
    gStopping = true;
    close(listener);
    for (std::thread& t : workers)
        t.join();
    return 0;
}
