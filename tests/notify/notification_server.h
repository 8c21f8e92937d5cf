// A private session bus (a dbus-daemon of the test's own) and a notification
// server on it that records every Notify call it gets.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_dir.h"

// POSIX leaves this declaration to the program. The daemon is started with the test's own
// environment.
extern char** environ;

namespace telorin::testing {

// A dbus-daemon listening on a socket in a scratch directory, with a
// configuration of its own (no service is started on demand).
class PrivateBus {
 public:
  // Returns once the daemon can be connected to, or with an empty address on failure.
  PrivateBus() {
    const std::string socket = dir_.path() + "/bus";
    std::ofstream(dir_.path() + "/bus.conf")
        << "<busconfig><type>session</type><listen>unix:path=" << socket << "</listen>"
        << "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
        << "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n";
    int out[2];
    if (pipe(out) != 0) return;
    const std::string config = "--config-file=" + dir_.path() + "/bus.conf";
    // The daemon inherits the pipe's write end under the same number and prints its address there.
    const std::string print = "--print-address=" + std::to_string(out[1]);
    const char* argv[] = {"dbus-daemon",  "--nofork",    "--nopidfile",
                          config.c_str(), print.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end is for the test alone, so the daemon's copy is closed.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string log = dir_.path() + "/bus.log";  // what the daemon says
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ) !=
        0) {
      // After a failed spawn the pid is unspecified; -1 keeps the read below and the destructor
      // from using it.
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // The daemon must hold the only write end. With this one open, the read below would wait for
    // ever if the daemon died before printing a whole line.
    close(out[1]);
    // The daemon prints its address once it listens.
    char c = 0;
    while (pid_ > 0 && read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
    close(out[0]);
  }
  // The daemon is stopped and reaped here, before dir_ with its socket is destroyed.
  ~PrivateBus() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // "" when the daemon could not be started.
  const std::string& address() const { return address_; }
  const std::string& dir() const { return dir_.path(); }

 private:
  ScratchDir dir_;
  pid_t pid_ = -1;
  std::string address_;
};

// One Notify call as the server got it.
struct NotifyCall {
  std::string app;
  std::uint32_t replaces = 0;
  std::string summary, body, category;
  std::int32_t expire = 0;
  // Compares all fields, so a test has to state the whole call it expects.
  friend bool operator==(const NotifyCall&, const NotifyCall&) = default;
};

// GoogleTest finds this by its name and argument type and uses it in failure messages.
inline void PrintTo(const NotifyCall& c, std::ostream* os) {
  *os << "{" << c.app << ", replaces " << c.replaces << ", \"" << c.summary << "\", \"" << c.body
      << "\", " << c.category << ", expire " << c.expire << "}";
}

// Owns org.freedesktop.Notifications on the bus and answers Notify with the
// ids firstId, firstId + 1 ... and GetCapabilities with `capabilities`.
class NotificationServer {
 public:
  // The object and the name are in place before the thread starts, so the constructor and the
  // thread do not use bus_ at the same time. On failure bus_ is null, no thread runs and Running()
  // is false.
  NotificationServer(const std::string& address, std::vector<std::string> capabilities,
                     std::uint32_t firstId)
      : capabilities_(std::move(capabilities)), nextId_(firstId) {
    wake_ = eventfd(0, EFD_CLOEXEC);
    if (sd_bus_new(&bus_) < 0) return;
    if (sd_bus_set_address(bus_, address.c_str()) < 0 || sd_bus_set_bus_client(bus_, 1) < 0 ||
        sd_bus_start(bus_) < 0 ||
        sd_bus_add_object(bus_, nullptr, "/org/freedesktop/Notifications", OnCall, this) < 0 ||
        sd_bus_request_name(bus_, "org.freedesktop.Notifications", 0) < 0) {
      // sd_bus_unref returns null, which is what Running() tests.
      bus_ = sd_bus_unref(bus_);
      return;
    }
    thread_ = std::thread([this] { Serve(); });
  }
  // The order matters: the write wakes the thread from a poll without a timeout, the join waits
  // until it is done with bus_, and only then is the bus closed.
  ~NotificationServer() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(wake_, &one, sizeof one);
    if (thread_.joinable()) thread_.join();
    sd_bus_flush_close_unref(bus_);
    close(wake_);
  }
  NotificationServer(const NotificationServer&) = delete;
  NotificationServer& operator=(const NotificationServer&) = delete;

  bool Running() const { return bus_ != nullptr; }

  // The calls got once there are `count` of them, or all got when they do
  // not come within 10 s.
  std::vector<NotifyCall> WaitForCalls(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    got_.wait_for(lock, std::chrono::seconds(10), [&] { return calls_.size() >= count; });
    return calls_;
  }
  int CapabilityQueries() {
    std::lock_guard<std::mutex> lock(mutex_);
    return capabilityQueries_;
  }

 private:
  // sd-bus takes a plain function, so the object comes back through the user data given at
  // registration.
  static int OnCall(sd_bus_message* m, void* self, sd_bus_error*) {
    return static_cast<NotificationServer*>(self)->Answer(m);
  }

  // Runs on the server's thread. It returns 1 when it has replied, 0 to leave the message to
  // sd-bus, and a negative value for arguments it cannot read.
  int Answer(sd_bus_message* m) {
    if (sd_bus_message_is_method_call(m, "org.freedesktop.Notifications", "GetCapabilities")) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ++capabilityQueries_;
      }
      sd_bus_message* reply = nullptr;
      sd_bus_message_new_method_return(m, &reply);
      sd_bus_message_open_container(reply, 'a', "s");
      for (const std::string& c : capabilities_) sd_bus_message_append(reply, "s", c.c_str());
      sd_bus_message_close_container(reply);
      sd_bus_send(nullptr, reply, nullptr);
      sd_bus_message_unref(reply);
      return 1;
    }
    if (!sd_bus_message_is_method_call(m, "org.freedesktop.Notifications", "Notify")) return 0;
    NotifyCall c;
    const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    // The strings point into the message, so they are copied into `c`.
    if (sd_bus_message_read(m, "susss", &app, &c.replaces, &icon, &summary, &body) < 0) return -1;
    c.app = app;
    c.summary = summary;
    c.body = body;
    // Arguments are read in order, so the actions and the hints have to be passed over to reach
    // the expiry at the end.
    sd_bus_message_skip(m, "as");
    sd_bus_message_enter_container(m, 'a', "{sv}");
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
      const char* key = nullptr;
      sd_bus_message_read(m, "s", &key);
      const char* value = nullptr;
      // A category that is not a string fails the read and is skipped like any other hint. Each
      // value must be consumed, or the entry could not be left.
      if (std::string(key) == "category" && sd_bus_message_read(m, "v", "s", &value) >= 0) {
        c.category = value;
      } else {
        sd_bus_message_skip(m, "v");
      }
      sd_bus_message_exit_container(m);
    }
    sd_bus_message_exit_container(m);
    sd_bus_message_read(m, "i", &c.expire);
    std::uint32_t id = 0;
    {
      // The id and the record are made under one lock, so the n-th recorded call has the id
      // firstId + n - 1, whatever it replaces.
      std::lock_guard<std::mutex> lock(mutex_);
      id = nextId_++;
      calls_.push_back(c);
    }
    got_.notify_all();
    return sd_bus_reply_method_return(m, "u", id);
  }

  void Serve() {
    for (;;) {
      // Works off all that sd-bus has already read in, because the poll below sees only the socket
      // and would sleep over queued messages.
      while (sd_bus_process(bus_, nullptr) > 0) {
      }
      pollfd fds[2] = {{wake_, POLLIN, 0},
                       {sd_bus_get_fd(bus_), static_cast<short>(sd_bus_get_events(bus_)), 0}};
      if (poll(fds, 2, -1) < 0 || (fds[0].revents & POLLIN) != 0) return;
    }
  }

  // Never changed after construction, so the thread reads it without the lock.
  const std::vector<std::string> capabilities_;
  sd_bus* bus_ = nullptr;
  int wake_ = -1;
  std::thread thread_;
  // Guards calls_, nextId_ and capabilityQueries_, which the server's thread changes while a test
  // may be reading.
  std::mutex mutex_;
  std::condition_variable got_;
  std::vector<NotifyCall> calls_;
  std::uint32_t nextId_;
  int capabilityQueries_ = 0;
};

}  // namespace telorin::testing
