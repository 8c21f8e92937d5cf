/*
 * Shows call notices through the session bus from a worker thread, so that a slow bus does not
 * hold up the caller. Show puts a request in a bounded queue and writes to an eventfd; the worker
 * wakes, connects when it first has something to send, and makes one bus call at a time, with
 * awaiting_ telling which reply is due. A fresh connection is first asked for its capabilities
 * while the notice waits in pending_. The queue and ending_ are shared under mutex_; the
 * connection's state is touched by the worker alone.
 */
#include "platform/posix/notify/desktop_notices.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/posix/clocks.h"
#include "platform/posix/notify/notice_text.h"
#include "platform/posix/notify/sd_bus_api.h"

namespace telorin {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kObject = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

// How long one reply (the connection's start included) is awaited before the
// bus counts as not answering and is let go.
constexpr std::uint64_t kReplyLimitUs = 3'000'000;
// How long the end waits for notices still on their way.
constexpr std::uint64_t kEndGraceUs = 500'000;
// Notices kept while the bus is slow; older ones are dropped first.
constexpr std::size_t kQueueLimit = 16;

// The session bus's address, or "" when none is named.
std::string SessionBusAddress() {
  // A variable that is set wins even when empty; the socket in the runtime directory is tried only
  // when it is unset.
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a != nullptr) return a;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return {};
  const std::string path = std::string(runtime) + "/bus";
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return {};
  return "unix:path=" + path;
}

struct Request {
  CallNotice kind;
  std::string name, number;
};

class DesktopNotices final : public CallNotices {
 public:
  DesktopNotices(const SdBusApi& api, std::string address)
      : api_(api), address_(std::move(address)) {
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) return;
    // The thread takes no signals: they stay the main thread's to handle.
    sigset_t all, old;
    // A new thread inherits its creator's signal mask, so everything is blocked just before the
    // start and the old mask put back just after.
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    worker_ = std::thread([this] { Run(); });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }

  ~DesktopNotices() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ending_ = true;
    }
    // ending_ is set before the wake, so the worker sees it on its next round. The eventfd is
    // closed only after the join, because the worker polls it until then.
    Wake();
    if (worker_.joinable()) worker_.join();
    if (wake_ >= 0) close(wake_);
  }

  void Show(CallNotice kind, const std::string& name, const std::string& number) override {
    if (wake_ < 0) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (queue_.size() >= kQueueLimit) queue_.pop_front();
      queue_.push_back({kind, name, number});
    }
    Wake();
  }

 private:
  enum class Awaiting { kNothing, kCapabilities, kNotify };

  // The write's result does not matter: it adds to a counter, and a counter too full to take more
  // is readable already, which wakes the worker just as well.
  void Wake() {
    const std::uint64_t one = 1;
    if (wake_ >= 0) {
      [[maybe_unused]] const ssize_t n = write(wake_, &one, sizeof one);
    }
  }

  // Until the bus has started, a failure is cleaned up here. From bus_ = bus on, a false return
  // leaves the connection to the caller, which must call Disconnect. Markup and notice id belong
  // to one connection, so both start over.
  bool Connect() {
    sd_bus* bus = nullptr;
    if (api_.sd_bus_new(&bus) < 0) return false;
    if (api_.sd_bus_set_address(bus, address_.c_str()) < 0 ||
        api_.sd_bus_set_bus_client(bus, 1) < 0 || api_.sd_bus_start(bus) < 0) {
      api_.sd_bus_unref(bus);
      return false;
    }
    bus_ = bus;
    markup_ = false;
    currentId_ = 0;
    return SendCapabilitiesCall();
  }

  void Disconnect() {
    if (bus_ == nullptr) return;
    // No flush: a bus that does not answer would hold it.
    api_.sd_bus_close_unref(bus_);
    bus_ = nullptr;
    awaiting_ = Awaiting::kNothing;
  }

  static int OnReply(sd_bus_message* reply, void* self, sd_bus_error*) {
    static_cast<DesktopNotices*>(self)->Answered(reply);
    return 0;
  }

  // Takes over the caller's reference to m and drops it whether or not the call went out; the bus
  // holds its own for as long as it needs the message.
  bool Call(sd_bus_message* m, Awaiting what) {
    // The reply's slot belongs to the connection (floating).
    const int r = api_.sd_bus_call_async(bus_, nullptr, m, OnReply, this, kReplyLimitUs);
    api_.sd_bus_message_unref(m);
    if (r < 0) return false;
    awaiting_ = what;
    awaitedSince_ = clocks::MonotonicUs();
    return true;
  }

  bool SendCapabilitiesCall() {
    sd_bus_message* m = nullptr;
    if (api_.sd_bus_message_new_method_call(bus_, &m, kService, kObject, kInterface,
                                            "GetCapabilities") < 0) {
      return false;
    }
    return Call(m, Awaiting::kCapabilities);
  }

  bool SendNotify(const Request& r) {
    const NoticeText t = MakeNoticeText(r.kind, r.name, r.number, markup_);
    // An incoming call opens a new notice (0 replaces none); other kinds replace the current one.
    // If the incoming notice got id 7, the next kind is sent with 7 and takes its place. Clearing
    // currentId_ first keeps a failed reply from leaving the previous call's id behind.
    const std::uint32_t replaces = r.kind == CallNotice::kIncoming ? 0 : currentId_;
    if (r.kind == CallNotice::kIncoming) currentId_ = 0;
    sd_bus_message* m = nullptr;
    if (api_.sd_bus_message_new_method_call(bus_, &m, kService, kObject, kInterface, "Notify") <
        0) {
      return false;
    }
    const std::int32_t expireDefault = -1;
    // The arguments follow the signature: 0 is an empty list of actions, 1 the number of hints,
    // then that hint's key, type and value. An expiry of -1 leaves the time to the notification
    // server.
    if (api_.sd_bus_message_append(m, "susssasa{sv}i", kNoticeApp, replaces, "", t.summary.c_str(),
                                   t.body.c_str(), 0, 1, "category", "s", t.category.c_str(),
                                   expireDefault) < 0) {
      api_.sd_bus_message_unref(m);
      return false;
    }
    return Call(m, Awaiting::kNotify);
  }

  // awaiting_ is cleared before anything else, so an error reply too lets the next notice go out.
  // An error to the capabilities call leaves markup_ false, and notices are sent as plain text.
  void Answered(sd_bus_message* reply) {
    const Awaiting what = awaiting_;
    awaiting_ = Awaiting::kNothing;
    if (api_.sd_bus_message_is_method_error(reply, nullptr)) return;
    if (what == Awaiting::kNotify) {
      std::uint32_t id = 0;
      if (api_.sd_bus_message_read(reply, "u", &id) >= 0) currentId_ = id;
    } else if (what == Awaiting::kCapabilities) {
      // The array and each string in it are ours to free, so the loop runs to the end even once
      // the markup entry is found.
      char** caps = nullptr;
      if (api_.sd_bus_message_read_strv(reply, &caps) < 0) return;
      for (char** c = caps; c != nullptr && *c != nullptr; ++c) {
        if (std::string(*c) == "body-markup") markup_ = true;
        std::free(*c);
      }
      std::free(caps);
    }
  }

  // Takes the next notice, or false when none waits.
  bool Next(Request& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty()) return false;
    r = std::move(queue_.front());
    queue_.pop_front();
    return true;
  }

  // Reads awaiting_, which mutex_ does not guard, so only the worker may call this.
  bool Ending(bool& idle) {
    std::lock_guard<std::mutex> lock(mutex_);
    idle = queue_.empty() && awaiting_ == Awaiting::kNothing;
    return ending_;
  }

  // Sends waiting notices one at a time: a replacement needs the id the
  // notice before it got.
  void SendWaiting() {
    // A notice that goes out sets awaiting_ and so ends the loop; one that fails is dropped and
    // the next is tried.
    while (awaiting_ == Awaiting::kNothing) {
      Request r;
      if (!Next(r)) return;
      if (bus_ == nullptr && !Connect()) {
        Disconnect();
        continue;  // no bus now: this notice is lost, the next tries again
      }
      // Connect has just asked for the capabilities. The text depends on markup_, so this notice
      // is set aside until Run sees the answer.
      if (awaiting_ != Awaiting::kNothing) {
        pending_ = std::move(r);
        return;
      }
      if (!SendNotify(r)) Disconnect();
    }
  }

  void Run() {
    std::uint64_t endBy = 0;
    for (;;) {
      if (bus_ != nullptr) {
        int r;
        // Process until nothing is left: messages already read in would not make the descriptor
        // readable again, and poll could sleep on them. Answered runs inside this call.
        while ((r = api_.sd_bus_process(bus_, nullptr)) > 0) {
        }
        if (r < 0) Disconnect();
      }
      if (bus_ != nullptr && awaiting_ != Awaiting::kNothing &&
          clocks::MonotonicUs() - awaitedSince_ >= kReplyLimitUs) {
        Disconnect();  // not answering
      }
      // The capabilities are answered, or the bus was let go meanwhile, in which case the notice
      // is dropped. It goes before the queue, being older than anything there.
      if (pending_ && awaiting_ == Awaiting::kNothing) {
        const Request r = std::move(*pending_);
        pending_.reset();
        if (bus_ == nullptr || !SendNotify(r)) Disconnect();
      }
      if (!pending_) SendWaiting();

      bool idle = false;
      if (Ending(idle)) {
        // The grace period is counted from the first round that sees the end, and set only once,
        // so later rounds do not extend it.
        if (endBy == 0) endBy = clocks::MonotonicUs() + kEndGraceUs;
        if ((idle && !pending_) || clocks::MonotonicUs() >= endBy) break;
      }
      WaitForNews(endBy);
    }
    Disconnect();
  }

  void WaitForNews(std::uint64_t endBy) {
    // poll passes over a descriptor of -1, so without a bus only the eventfd is watched.
    pollfd fds[2] = {{wake_, POLLIN, 0}, {-1, 0, 0}};
    std::uint64_t until = UINT64_MAX;
    if (bus_ != nullptr) {
      fds[1].fd = api_.sd_bus_get_fd(bus_);
      const int events = api_.sd_bus_get_events(bus_);
      fds[1].events = static_cast<short>(events > 0 ? events : 0);
      // The bus gives its due time as a point on the monotonic clock, not as a span, so it can be
      // compared with the other limits directly.
      std::uint64_t busDue = 0;
      if (api_.sd_bus_get_timeout(bus_, &busDue) >= 0 && busDue < until) until = busDue;
      if (awaiting_ != Awaiting::kNothing) {
        until = std::min(until, awaitedSince_ + kReplyLimitUs);
      }
    }
    if (endBy != 0) until = std::min(until, endBy);
    int timeoutMs = -1;
    if (until != UINT64_MAX) {
      const std::uint64_t now = clocks::MonotonicUs();
      // Rounded up, so that 1 us left waits 1 ms; rounding down would give 0 and spin until the
      // time came. The cap of 60 s keeps the value within an int; waking early only means another
      // round.
      timeoutMs =
          until <= now
              ? 0
              : static_cast<int>(std::min<std::uint64_t>((until - now + 999) / 1000, 60'000));
    }
    if (poll(fds, 2, timeoutMs) > 0 && (fds[0].revents & POLLIN) != 0) {
      std::uint64_t count = 0;
      // Reading sets the counter back to 0, otherwise poll would return at once for ever. Several
      // Show calls may share one wake, since the worker goes on to look at the queue itself.
      [[maybe_unused]] const ssize_t n = read(wake_, &count, sizeof count);
    }
  }

  const SdBusApi& api_;
  const std::string address_;
  int wake_ = -1;
  std::thread worker_;

  std::mutex mutex_;
  std::deque<Request> queue_;  // under mutex_
  bool ending_ = false;        // under mutex_

  // The worker's own.
  sd_bus* bus_ = nullptr;
  Awaiting awaiting_ = Awaiting::kNothing;
  std::uint64_t awaitedSince_ = 0;
  bool markup_ = false;
  std::uint32_t currentId_ = 0;     // the notice of the current call
  std::optional<Request> pending_;  // taken while the capabilities were asked
};

}  // namespace

// The caller gets an object in every case: one that stands in for notices when they are turned
// off, no bus is named or the bus library is not to be had.
std::unique_ptr<CallNotices> OpenDesktopNotices(bool enabled) {
  if (enabled) {
    std::string address = SessionBusAddress();
    const SdBusApi* api = address.empty() ? nullptr : LoadSdBus();
    if (api != nullptr) return std::make_unique<DesktopNotices>(*api, std::move(address));
  }
  return std::make_unique<NoCallNotices>();
}

}  // namespace telorin
