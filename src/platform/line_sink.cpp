// The line stream's writer: one thread takes the queued lines and writes them to standard
// output, a file or every client of a local socket. The game's thread only queues.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/system_files.h"
#include "platform/text_outputs.h"

namespace vela::platform {

namespace {

// What one socket client may have waiting before further lines are dropped for it.
constexpr size_t kClientBacklogBytes = 256 * 1024;
constexpr int kListenBacklog = 8;
// How often the writer takes the queued lines (a reader sees a line at most this much later).
constexpr int kWriterPeriodMs = 10;
// How long flush waits for the writer at most.
constexpr auto kFlushWait = std::chrono::seconds(1);

struct Client {
    int fd = -1;
    std::string backlog;  // bytes accepted for it, not yet sent
};

class ThreadedLineSink final : public LineSink {
public:
    // `output`: a descriptor to write (standard output or a file), or -1; `listener`: a
    // listening socket, or -1. The sink owns both (standard output excepted).
    ThreadedLineSink(int output, bool ownsOutput, int listener, std::string socketPath, int wakeRead, int wakeWrite)
        : output_(output), ownsOutput_(ownsOutput), listener_(listener), socketPath_(std::move(socketPath)),
          wakeRead_(wakeRead), wakeWrite_(wakeWrite), thread_([this] { run(); }) {}

    ~ThreadedLineSink() override {
        flush();
        stopping_.store(true);
        wake();
        thread_.join();
        for (Client& client : clients_) ::close(client.fd);
        if (listener_ >= 0) {
            ::close(listener_);
            ::unlink(socketPath_.c_str());
        }
        if (ownsOutput_) ::close(output_);
        ::close(wakeRead_);
        ::close(wakeWrite_);
    }

    void send(std::string line) override {
        line += '\n';
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (queue_.size() >= kLineQueueCapacity) {
                dropped_.fetch_add(1);
                return;
            }
            queue_.push_back(std::move(line));
            ++pending_;
        }
        // The writer looks at the queue every kWriterPeriodMs on its own: waking it from here
        // would cost the game a system call a line.
    }

    uint64_t dropped() override { return dropped_.load(); }

    void flush() override {
        wake();
        std::unique_lock<std::mutex> hold(lock_);
        written_.wait_for(hold, kFlushWait, [this] { return pending_ == 0; });
    }

private:
    void wake() {
        char byte = 0;
        [[maybe_unused]] ssize_t ignored = ::write(wakeWrite_, &byte, 1);
    }

    void run() {
        while (!stopping_.load()) {
            std::vector<pollfd> watched{{wakeRead_, POLLIN, 0}};
            if (listener_ >= 0) watched.push_back({listener_, POLLIN, 0});
            for (const Client& client : clients_) {
                watched.push_back({client.fd, static_cast<short>(client.backlog.empty() ? 0 : POLLOUT), 0});
            }
            if (::poll(watched.data(), watched.size(), kWriterPeriodMs) < 0 && errno != EINTR) break;
            char drain[64];
            while (::read(wakeRead_, drain, sizeof drain) > 0) {
            }
            if (listener_ >= 0 && (watched[1].revents & POLLIN)) acceptClients();
            std::deque<std::string> lines;
            {
                std::lock_guard<std::mutex> hold(lock_);
                lines.swap(queue_);
            }
            for (const std::string& line : lines) deliver(line);
            sendBacklogs();
            {
                std::lock_guard<std::mutex> hold(lock_);
                pending_ -= lines.size();
            }
            written_.notify_all();
        }
    }

    void acceptClients() {
        for (;;) {
            int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;
            clients_.push_back(Client{fd, {}});
        }
    }

    void deliver(const std::string& line) {
        if (output_ >= 0 && !outputFailed_) {
            // A full disk loses the rest of the stream, never the game.
            if (!writeAll(output_, {reinterpret_cast<const uint8_t*>(line.data()), line.size()})) outputFailed_ = true;
        }
        if (output_ >= 0 && outputFailed_) dropped_.fetch_add(1);
        for (Client& client : clients_) {
            if (client.backlog.size() + line.size() > kClientBacklogBytes) {
                dropped_.fetch_add(1);
            } else {
                client.backlog += line;
            }
        }
    }

    void sendBacklogs() {
        for (size_t i = 0; i < clients_.size();) {
            Client& client = clients_[i];
            bool gone = false;
            while (!client.backlog.empty()) {
                ssize_t count = ::send(client.fd, client.backlog.data(), client.backlog.size(), MSG_NOSIGNAL);
                if (count > 0) {
                    client.backlog.erase(0, static_cast<size_t>(count));
                } else {
                    gone = count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
                    break;
                }
            }
            if (gone) {
                ::close(client.fd);
                clients_.erase(clients_.begin() + static_cast<ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }

    int output_;
    bool ownsOutput_;
    bool outputFailed_ = false;
    int listener_;
    std::string socketPath_;
    int wakeRead_, wakeWrite_;
    std::vector<Client> clients_;  // the writer thread's alone
    std::mutex lock_;
    std::condition_variable written_;
    std::deque<std::string> queue_;
    size_t pending_ = 0;  // queued or being written
    std::atomic<uint64_t> dropped_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;  // last: it starts once everything else is there
};

// A listening local socket at `path`; -1 with `error` set.
int listenAt(const std::string& path, std::string& error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        error = "the socket path is empty or longer than " + std::to_string(sizeof address.sun_path - 1) + " bytes";
        return -1;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, kListenBacklog) != 0) {
        error = std::string("cannot listen at ") + path + " (" + std::strerror(errno) + ")";
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::unique_ptr<LineSink> openLineSink(std::string_view target, std::string& error) {
    constexpr std::string_view kSocketPrefix = "unix:";
    int output = -1, listener = -1;
    bool ownsOutput = false;
    std::string socketPath;
    if (target == "-") {
        output = STDOUT_FILENO;
    } else if (target.substr(0, kSocketPrefix.size()) == kSocketPrefix) {
        socketPath = std::string(target.substr(kSocketPrefix.size()));
        listener = listenAt(socketPath, error);
        if (listener < 0) return nullptr;
    } else {
        std::string path(target);
        output = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (output < 0) {
            error = std::string("cannot write ") + path + " (" + std::strerror(errno) + ")";
            return nullptr;
        }
        ownsOutput = true;
    }
    int wake[2];
    if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        if (ownsOutput) ::close(output);
        if (listener >= 0) ::close(listener);
        return nullptr;
    }
    return std::make_unique<ThreadedLineSink>(output, ownsOutput, listener, socketPath, wake[0], wake[1]);
}

}  // namespace vela::platform
