#!/usr/bin/env python3
"""A far end that calls in over IAX2: sends NEW with a calling number and
name to a peer, acknowledges what the peer sends (ACCEPT, RINGING, pings),
keeps the call up until the peer hangs up or the time runs out, then hangs
up; SIGTERM hangs up too, so the peer is left with no call. Prints one line per event it sees, each after the seconds since the call
was sent ("2.503 ringing", "4.120 answered").

Usage: iax_caller.py HOST PORT NUMBER NAME SECONDS
Exits 0 once the call was accepted, 3 when the peer refused it (REJECT or
BUSY), 4 when the peer never answered.
"""
import signal
import socket
import struct
import sys
import time

IAX, CONTROL = 6, 4
NEW, PING, PONG, ACK, HANGUP, REJECT, ACCEPT, LAGRQ, LAGRP = 1, 2, 3, 4, 5, 6, 7, 11, 12
RINGING, ANSWER, BUSY = 3, 4, 5
IE_CALLED_NUMBER, IE_CALLING_NUMBER, IE_CALLING_NAME = 1, 2, 4
IE_CAPABILITY, IE_FORMAT, IE_VERSION, IE_CAUSE = 8, 9, 11, 22
SLINEAR = 0x40
MY_CALL = 0x123


def ie(kind, data):
    return bytes([kind, len(data)]) + data


class Call:
    def __init__(self, host, port):
        self.peer = (host, port)
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.start = time.monotonic()
        self.oseq = 0
        self.iseq = 0
        self.their_call = 0

    def ts(self):
        return int((time.monotonic() - self.start) * 1000) & 0xFFFFFFFF

    def send(self, ftype, sub, body=b"", ts=None, counts=True):
        head = struct.pack(
            "!HHIBBBB", 0x8000 | MY_CALL, self.their_call, self.ts() if ts is None else ts,
            self.oseq & 0xFF, self.iseq & 0xFF, ftype, sub)
        self.sock.sendto(head + body, self.peer)
        if counts:
            self.oseq += 1

    def receive(self, timeout):
        self.sock.settimeout(timeout)
        try:
            data, _ = self.sock.recvfrom(4096)
        except socket.timeout:
            return None
        if len(data) < 12 or not data[0] & 0x80:
            return ("mini", 0, 0)  # media: nothing to answer
        scall, _dcall, ts, oseq, _iseq, ftype, sub = struct.unpack("!HHIBBBB", data[:12])
        self.their_call = scall & 0x7FFF
        if not (ftype == IAX and sub == ACK):
            self.iseq = (oseq + 1) & 0xFF
            self.send(IAX, ACK, ts=ts, counts=False)
        return (ftype, sub, ts)


def say(call, what):
    print("%.3f %s" % (time.monotonic() - call.start, what), flush=True)


def main():
    host, port, number, name, seconds = sys.argv[1:6]
    call = Call(host, int(port))
    call.send(IAX, NEW, ie(IE_VERSION, struct.pack("!H", 2)) + ie(IE_CALLED_NUMBER, b"s") +
              ie(IE_CALLING_NUMBER, number.encode()) + ie(IE_CALLING_NAME, name.encode()) +
              ie(IE_CAPABILITY, struct.pack("!I", SLINEAR)) + ie(IE_FORMAT, struct.pack("!I", SLINEAR)))
    accepted = False
    end = time.monotonic() + float(seconds)
    try:
        return call_loop(call, accepted, end)
    except SystemExit:
        call.send(IAX, HANGUP, ie(IE_CAUSE, b"stopped"))
        say(call, "hung up (stopped)")
        raise


def call_loop(call, accepted, end):
    while time.monotonic() < end:
        frame = call.receive(min(1.0, max(0.01, end - time.monotonic())))
        if frame is None:
            if not accepted and time.monotonic() - call.start > 10:
                say(call, "no answer from the peer")
                return 4
            continue
        ftype, sub, _ts = frame
        if ftype == IAX and sub == ACCEPT:
            accepted = True
            say(call, "accepted")
        elif ftype == CONTROL and sub == RINGING:
            say(call, "ringing")
        elif ftype == CONTROL and sub == ANSWER:
            say(call, "answered")
        elif ftype == IAX and sub == PING:
            call.send(IAX, PONG)
        elif ftype == IAX and sub == LAGRQ:
            call.send(IAX, LAGRP, ts=_ts)
        elif (ftype == IAX and sub in (REJECT, HANGUP)) or (ftype == CONTROL and sub == BUSY):
            say(call, "refused" if not accepted else "hung up by the peer")
            return 0 if accepted else 3
    call.send(IAX, HANGUP, ie(IE_CAUSE, b"done"))
    say(call, "hung up")
    return 0 if accepted else 4


def stop(_signum, _frame):
    raise SystemExit(5)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, stop)
    sys.exit(main())
