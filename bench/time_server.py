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
"""
import argparse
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--ahead", type=int, default=0)
    parser.add_argument("--bytes")
    parser.add_argument("--silent", action="store_true")
    parser.add_argument("--hold", action="store_true")
    parser.add_argument("--stream", action="store_true")
    args = parser.parse_args()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", args.port))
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
