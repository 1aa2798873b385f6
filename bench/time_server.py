#!/usr/bin/env python3
"""A small RFC 868 (TCP) time server on 127.0.0.1 for timing and trying
`orvale time` by hand. Prints the port it listens on, then serves until
killed.

  time_server.py                 the current time, then close
  time_server.py --ahead 3       the current time plus 3 s
  time_server.py --bytes BC17C2  exactly these bytes (hex), then close
  time_server.py --silent        accept, send nothing, never close
  time_server.py --hold          the current time, never close
  time_server.py --stream        the current time, then bytes without end
  time_server.py --address A     on another loopback address (127.x.y.z),
                                 so that port 37 may be had beside others
  time_server.py --sntp          an SNTP server (UDP) instead, stratum 2;
                                 --ahead and --silent (no answer ever)
                                 work there too; each request is logged
                                 on stderr
"""
import argparse
import ipaddress
import socket
import struct
import sys
import threading
import time

EPOCH_1900 = 2208988800


def serve(conn, args):
    try:
        if args.silent:
            while conn.recv(512):
                pass
            return
        if args.bytes is not None:
            data = bytes.fromhex(args.bytes)
        else:
            data = struct.pack(">I", (int(time.time()) + EPOCH_1900 + args.ahead) % 2**32)
        conn.sendall(data)
        if args.stream:
            chunk = b"\xa5" * 4096
            while True:
                conn.sendall(chunk)
        if args.hold:
            while conn.recv(512):
                pass
    except OSError:
        pass
    finally:
        conn.close()


def ntp_timestamp(seconds):
    whole = int(seconds)
    fraction = int((seconds - whole) * 2**32) & 0xFFFFFFFF
    return struct.pack(">II", (whole + EPOCH_1900) % 2**32, fraction)


def serve_sntp(args):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((args.address, args.port))
    print(sock.getsockname()[1], flush=True)
    while True:
        request, peer = sock.recvfrom(512)
        if len(request) < 48 or args.silent:
            continue
        received = time.time() + args.ahead
        version = (request[0] >> 3) & 7
        # Leap 0, the client's version, mode 4 (server); stratum 2, poll 6,
        # precision 2^-20; root delay and dispersion small; a reference id.
        header = bytes([(version << 3) | 4, 2, 6, 0xEC]) + struct.pack(">II", 0x100, 0x100) + b"LOCL"
        reply = header + ntp_timestamp(received - 1) + request[40:48] + ntp_timestamp(received)
        reply += ntp_timestamp(time.time() + args.ahead)
        sock.sendto(reply, peer)
        print(f"sntp request from {peer[0]}:{peer[1]}", file=sys.stderr, flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--address", default="127.0.0.1")
    parser.add_argument("--ahead", type=int, default=0)
    parser.add_argument("--bytes")
    parser.add_argument("--silent", action="store_true")
    parser.add_argument("--hold", action="store_true")
    parser.add_argument("--stream", action="store_true")
    parser.add_argument("--sntp", action="store_true")
    args = parser.parse_args()
    # Only ever on this machine.
    if not ipaddress.ip_address(args.address).is_loopback:
        parser.error("--address must be a loopback address (127.0.0.0/8)")
    if args.sntp:
        serve_sntp(args)
        return
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((args.address, args.port))
    listener.listen(64)
    print(listener.getsockname()[1], flush=True)
    while True:
        conn, _ = listener.accept()
        if args.silent or args.hold or args.stream:
            threading.Thread(target=serve, args=(conn, args), daemon=True).start()
        else:
            serve(conn, args)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)
