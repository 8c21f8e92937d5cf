// notification-server ADDRESS FILE FIRST_ID: owns the notification service on
// the bus at ADDRESS and appends each Notify call it gets to FILE as one line
// "app|replaces_id|summary|body|category" (the body's line feeds as "\n");
// "ready" goes to standard output once the service is owned. Runs until
// killed. For the end-to-end tests.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "notify/notification_server.h"

namespace {

std::string Escaped(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: notification-server ADDRESS FILE FIRST_ID\n");
    return 2;
  }
  telorin::testing::NotificationServer server(
      argv[1], {"body"}, static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)));
  if (!server.Running()) {
    std::fprintf(stderr, "notification-server: cannot own the service on %s\n", argv[1]);
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  for (std::size_t written = 0;;) {
    const std::vector<telorin::testing::NotifyCall> calls = server.WaitForCalls(written + 1);
    std::ofstream out(argv[2], std::ios::app);
    for (; written < calls.size(); ++written) {
      const auto& c = calls[written];
      out << c.app << "|" << c.replaces << "|" << c.summary << "|" << Escaped(c.body) << "|"
          << c.category << "\n";
    }
  }
}
