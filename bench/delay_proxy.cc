// A network of our own on loopback: forwards every connection made to a local port to a
// server's port, and hands each chunk of bytes on a set time after it arrived, in each
// direction, as a link with that one-way delay would. Chunks that follow one another
// closely travel together, as on a real link; only the waits for an answer add up.
//
//   bench_delay_proxy LISTEN_PORT TARGET_PORT [DELAY_MS [LIFETIME_S]]
//
// Listens on 127.0.0.1:LISTEN_PORT and connects each client to 127.0.0.1:TARGET_PORT.
// DELAY_MS (default 2) is the delay each way; the proxy prints "ready" once it listens and
// ends by itself after LIFETIME_S seconds (default 600).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// One direction of one connection: what was read from `from` and when, written to `to`
// once its time has come. An empty chunk stands for the end of the stream.
class Direction {
 public:
  Direction(int from, int to, Clock::duration delay) : from_(from), to_(to), delay_(delay) {}

  void Run() {
    std::thread writer([this] { Write(); });
    Read();
    writer.join();
  }

 private:
  struct Chunk {
    Clock::time_point due;
    std::string bytes;
  };

  void Read() {
    char buffer[65536];
    for (;;) {
      ssize_t n = read(from_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      Push(n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string());
      if (n <= 0) return;
    }
  }

  void Push(std::string bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    chunks_.push_back({Clock::now() + delay_, std::move(bytes)});
    ready_.notify_one();
  }

  void Write() {
    for (;;) {
      Chunk chunk;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !chunks_.empty(); });
        chunk = std::move(chunks_.front());
        chunks_.pop_front();
      }
      std::this_thread::sleep_until(chunk.due);
      if (chunk.bytes.empty()) {
        shutdown(to_, SHUT_WR);
        return;
      }
      size_t done = 0;
      while (done < chunk.bytes.size()) {
        ssize_t n = write(to_, chunk.bytes.data() + done, chunk.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          shutdown(from_, SHUT_RD);  // the reader ends as well
          return;
        }
        done += static_cast<size_t>(n);
      }
    }
  }

  int from_;
  int to_;
  Clock::duration delay_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Chunk> chunks_;
};

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

void NoDelay(int socket) {
  int on = 1;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void Serve(int client, int targetPort, Clock::duration delay) {
  int server = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in target = Loopback(targetPort);
  if (server < 0 || connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
    if (server >= 0) close(server);
    close(client);
    return;
  }
  NoDelay(client);
  NoDelay(server);
  Direction up(client, server, delay);
  Direction down(server, client, delay);
  std::thread upThread([&up] { up.Run(); });
  down.Run();
  upThread.join();
  close(server);
  close(client);
}

int Number(const char* text, int fallback) { return text != nullptr ? std::atoi(text) : fallback; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: %s LISTEN_PORT TARGET_PORT [DELAY_MS [LIFETIME_S]]\n", argv[0]);
    return 2;
  }
  const int listenPort = Number(argv[1], 0);
  const int targetPort = Number(argv[2], 0);
  const auto delay = std::chrono::milliseconds(Number(argc > 3 ? argv[3] : nullptr, 2));
  const auto end = Clock::now() + std::chrono::seconds(Number(argc > 4 ? argv[4] : nullptr, 600));
  std::signal(SIGPIPE, SIG_IGN);

  int listener = socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address = Loopback(listenPort);
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 16) != 0) {
    std::perror("bench_delay_proxy: listen");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);

  pollfd wait = {listener, POLLIN, 0};
  while (Clock::now() < end) {
    if (poll(&wait, 1, 200) < 0 && errno != EINTR) break;
    if (wait.revents & POLLIN) {
      int client = accept(listener, nullptr, nullptr);
      if (client >= 0) std::thread(Serve, client, targetPort, delay).detach();
    }
  }
  close(listener);
  return 0;
}
