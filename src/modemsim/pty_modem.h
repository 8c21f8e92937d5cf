// The simulated modem on a pseudo-terminal: the terminal's slave side is
// linked under a name such as "COM1", and whatever a program writes there is
// answered by a ModemSim in real time.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "modemsim/modem_sim.h"

namespace telorin::modemsim {

// The clock the pseudo-terminal modem runs on, in milliseconds.
Millis NowMs();

struct PtyOptions {
  std::string dir = ".";
  std::string name = "COM1";
  std::string logFile;  // every received byte appended here; none when empty
  pid_t untilPid = 0;   // stop when this process ends; 0: no such process
};

class PtyModem {
 public:
  PtyModem(ModemSim& sim, PtyOptions options) : sim_(sim), options_(std::move(options)) {}
  ~PtyModem();
  PtyModem(const PtyModem&) = delete;
  PtyModem& operator=(const PtyModem&) = delete;

  // Opens the pseudo-terminal and puts the link in place. An existing entry
  // of that name is replaced only when it is a link to a pseudo-terminal (one
  // left by an earlier run); anything else stays. False with `error` set when
  // something fails.
  bool Start(std::string& error);

  // The slave side's device name ("/dev/pts/3").
  const std::string& Device() const { return device_; }

  // Answers until SIGTERM, SIGINT or SIGHUP arrives or the followed process
  // ends; blocks in poll between events. False with `error` set when the
  // line fails.
  bool Run(std::string& error);

  // Removes the link if it still points at this modem's device.
  void RemoveLink();

  // The descriptors the modem works with.
  std::vector<int> Fds() const { return {master_, slave_, notify_, signals_, pidfd_, log_}; }

 private:
  void Deliver(Millis now);
  void ReadLine(Millis now);
  void WatchOpens();
  bool FollowedProcessEnded();

  ModemSim& sim_;
  PtyOptions options_;
  std::string device_;
  std::string link_;
  int master_ = -1;
  int slave_ = -1;   // held open so the master never sees a hang-up
  int notify_ = -1;  // opens and closes of the slave by others
  int signals_ = -1;
  int pidfd_ = -1;
  int log_ = -1;
  int clients_ = 0;  // others who have the slave open
};

}  // namespace telorin::modemsim
