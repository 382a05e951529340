#!/usr/bin/env python3
# The printer behind a raw socket:// queue of a private cupsd: accepts
# connections one after another on 127.0.0.1 and writes each one's bytes to
# DIR/job-N.prn (N from 1), renamed into place when the connection closes,
# so a test sees only complete jobs.
import os
import socket
import sys


def main():
    port, out_dir = int(sys.argv[1]), sys.argv[2]
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", port))
    server.listen(4)
    n = 0
    while True:
        conn, _ = server.accept()
        n += 1
        part = os.path.join(out_dir, "job-%d.part" % n)
        with conn, open(part, "wb") as f:
            while True:
                data = conn.recv(65536)
                if not data:
                    break
                f.write(data)
        os.rename(part, os.path.join(out_dir, "job-%d.prn" % n))


if __name__ == "__main__":
    main()
