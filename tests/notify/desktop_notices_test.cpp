/*
 * Shows notices through OpenDesktopNotices and checks what arrives at a real notification server
 * on a private bus. The notices find their bus through the environment, so UseBus has to run
 * before they are opened. The server records calls on its own thread, so the tests wait for a
 * number of calls before they compare. The last two tests have no working bus and check that this
 * passes quietly.
 */
#include "platform/posix/notify/desktop_notices.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "notify/notification_server.h"

namespace telorin {
namespace {

using testing::NotificationServer;
using testing::NotifyCall;
using testing::PrivateBus;

// The session bus the backend finds: `address`, or none at all.
void UseBus(const std::string& address, const std::string& runtimeDir) {
  // An empty address removes the variable instead of setting it to "", which leaves the runtime
  // directory as the only way to a bus.
  if (address.empty()) {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  } else {
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  }
  // Set in both cases, so that the directory of the user's real session is out of play.
  setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
}

class DesktopNoticesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This stands in SetUp and not in a constructor because a fatal failure here keeps the test
    // body from running.
    ASSERT_FALSE(bus_.address().empty()) << "dbus-daemon did not start";
    UseBus(bus_.address(), bus_.dir());
  }
  PrivateBus bus_;
};

// The application name and the expiry of -1, which leaves the time to the server, are the same for
// each notice.
NotifyCall Expected(std::uint32_t replaces, const char* summary, const char* body,
                    const char* category) {
  return {"Telorin", replaces, summary, body, category, -1};
}

TEST_F(DesktopNoticesTest, TheIncomingNoticeIsReplacedByHowTheCallEnded) {
  struct Case {
    CallNotice end;
    const char* summary;
    const char* category;
  };
  for (const Case& c : {Case{CallNotice::kMissed, "Missed call", "call.unanswered"},
                        Case{CallNotice::kBlocked, "Blocked call", "call.ended"}}) {
    SCOPED_TRACE(c.summary);
    // Made anew for each case: the one before has been destroyed by then and has given up the name
    // on the bus. Its first id is 41, which the second notice must name as the one it replaces.
    NotificationServer server(bus_.address(), {"body"}, 41);
    ASSERT_TRUE(server.Running());
    {
      std::unique_ptr<CallNotices> n = OpenDesktopNotices(true);
      n->Show(CallNotice::kIncoming, "Ann Example", "555-0100");
      n->Show(c.end, "Ann Example", "555-0100");
    }  // the end sends what is on its way
    EXPECT_EQ(server.WaitForCalls(2),
              (std::vector<NotifyCall>{
                  Expected(0, "Incoming call", "Ann Example\n555-0100", "call.incoming"),
                  Expected(41, c.summary, "Ann Example\n555-0100", c.category)}));
  }
}

// The server counts up for replacements too, so the four calls get ids 7, 8, 9 and 10. Bob's first
// notice replaces nothing and becomes 9, and his second must name 9, not the 7 of the earlier
// call. An empty name or number leaves no blank line in the body.
TEST_F(DesktopNoticesTest, EachCallHasANoticeOfItsOwn) {
  NotificationServer server(bus_.address(), {"body"}, 7);
  ASSERT_TRUE(server.Running());
  std::unique_ptr<CallNotices> n = OpenDesktopNotices(true);
  n->Show(CallNotice::kIncoming, "", "555-0100");
  n->Show(CallNotice::kMissed, "", "555-0100");
  n->Show(CallNotice::kIncoming, "Bob", "");
  n->Show(CallNotice::kMissed, "Bob", "");
  EXPECT_EQ(server.WaitForCalls(4),
            (std::vector<NotifyCall>{Expected(0, "Incoming call", "555-0100", "call.incoming"),
                                     Expected(7, "Missed call", "555-0100", "call.unanswered"),
                                     Expected(0, "Incoming call", "Bob", "call.incoming"),
                                     Expected(9, "Missed call", "Bob", "call.unanswered")}));
  EXPECT_EQ(server.CapabilityQueries(), 1);  // one connection for them all
}

TEST_F(DesktopNoticesTest, TheBodyIsEscapedOnlyForADesktopThatReadsMarkup) {
  struct Case {
    std::vector<std::string> capabilities;
    const char* body;
  };
  for (const Case& c :
       {Case{{"body"}, "AT&T <Sales>\n555-0100"},
        Case{{"actions", "body", "body-markup"}, "AT&amp;T &lt;Sales&gt;\n555-0100"}}) {
    SCOPED_TRACE(c.body);
    NotificationServer server(bus_.address(), c.capabilities, 1);
    ASSERT_TRUE(server.Running());
    // The temporary is destroyed at the end of this statement, which sends the notice before the
    // wait begins.
    OpenDesktopNotices(true)->Show(CallNotice::kIncoming, "AT&T <Sales>", "555-0100");
    const std::vector<NotifyCall> got = server.WaitForCalls(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].body, c.body);
  }
}

TEST_F(DesktopNoticesTest, TurnedOffItSendsNothing) {
  NotificationServer server(bus_.address(), {"body"}, 1);
  ASSERT_TRUE(server.Running());
  OpenDesktopNotices(false)->Show(CallNotice::kIncoming, "Off", "1");
  OpenDesktopNotices(true)->Show(CallNotice::kIncoming, "On", "2");
  // Each is through when it is destroyed: a notice of the first comes first.
  const std::vector<NotifyCall> got = server.WaitForCalls(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].body, "On\n2");
}

TEST_F(DesktopNoticesTest, TheRuntimeDirectorysBusIsTheDefault) {
  NotificationServer server(bus_.address(), {"body"}, 1);
  ASSERT_TRUE(server.Running());
  // Overrides what SetUp chose. The server was given its address directly and stays connected.
  UseBus("", bus_.dir());  // the daemon's socket is <dir>/bus
  OpenDesktopNotices(true)->Show(CallNotice::kIncoming, "Runtime", "3");
  const std::vector<NotifyCall> got = server.WaitForCalls(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].body, "Runtime\n3");
}

TEST(DesktopNoticesWithoutBus, NoBusNamedMeansNoNotices) {
  testing::ScratchDir runtime;  // no "bus" in it
  UseBus("", runtime.path());
  std::unique_ptr<CallNotices> n = OpenDesktopNotices(true);
  // Sending nothing would look the same as a failure to send, so the type of the object is
  // checked.
  EXPECT_NE(dynamic_cast<NoCallNotices*>(n.get()), nullptr);
}

TEST(DesktopNoticesWithoutBus, ABusThatIsGoneOrSilentIsNoError) {
  testing::ScratchDir dir;
  // A socket that takes connections and never answers, and one that is not.
  const std::string silent = dir.path() + "/silent";
  // Non-blocking, so that the accept at the end fails at once instead of hanging when no one has
  // connected.
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  std::strncpy(sa.sun_path, silent.c_str(), sizeof sa.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  // The backlog lets a connection succeed although no one accepts it, which is what makes this bus
  // silent.
  ASSERT_EQ(listen(listener, 4), 0);
  for (const std::string& path : {silent, dir.path() + "/missing"}) {
    SCOPED_TRACE(path);
    UseBus("unix:path=" + path, dir.path());
    ::testing::internal::CaptureStderr();
    {
      std::unique_ptr<CallNotices> n = OpenDesktopNotices(true);
      n->Show(CallNotice::kIncoming, "Nobody", "0");
      n->Show(CallNotice::kMissed, "Nobody", "0");
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  }
  // The silent bus was tried: its connection waits, never answered.
  const int peer = accept(listener, nullptr, nullptr);
  EXPECT_GE(peer, 0);
  if (peer >= 0) close(peer);
  close(listener);
}

}  // namespace
}  // namespace telorin
