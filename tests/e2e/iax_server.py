#!/usr/bin/env python3
"""The IAX2 side a modem dials out to: listens on UDP HOST:PORT for a NEW
frame and prints the called number ("dialled 5550100"). Answers nothing, so
the caller's call goes unanswered.

Usage: iax_server.py HOST PORT SECONDS
Exits 0 when a call came, 4 when none came in time.
"""
import socket
import struct
import sys
import time

IAX, NEW = 6, 1
IE_CALLED_NUMBER = 1


def called_number(ies):
    i = 0
    while i + 2 <= len(ies):
        kind, size = ies[i], ies[i + 1]
        if kind == IE_CALLED_NUMBER:
            return ies[i + 2:i + 2 + size].decode(errors="replace")
        i += 2 + size
    return ""


def main():
    host, port, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((host, port))
    print("listening", flush=True)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        sock.settimeout(max(0.01, end - time.monotonic()))
        try:
            data, _ = sock.recvfrom(4096)
        except socket.timeout:
            break
        if len(data) >= 12 and data[0] & 0x80:
            ftype, sub = struct.unpack("!BB", data[10:12])
            if ftype == IAX and sub == NEW:
                print("dialled " + called_number(data[12:]), flush=True)
                return 0
    print("no call", flush=True)
    return 4


if __name__ == "__main__":
    sys.exit(main())
