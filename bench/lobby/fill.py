# Fills a lobby with N games, each added from its own loopback address
# (127.0.A.B), for the list benchmark.   python3 fill.py PORT N
import socket, sys
port, count = int(sys.argv[1]), int(sys.argv[2])
for i in range(count):
    source = "127.0.%d.%d" % (10 + i // 250, 1 + i % 250)
    s = socket.create_connection(("127.0.0.1", port), timeout=5, source_address=(source, 0))
    name = "Benchmark%%20game%%20%d%%2c%%20Ann%%2c%%20Bo" % i
    s.sendall(("GET /cgi-bin/VellLobby.cgi?action=add&name=%s&version=105&permanent=%s "
               "HTTP/1.1\r\nHost: bench\r\nConnection: close\r\n\r\n"
               % (name, "yes" if i % 7 == 0 else "no")).encode())
    reply = b""
    while True:
        chunk = s.recv(4096)
        if not chunk:
            break
        reply += chunk
    s.close()
    if not reply.endswith(b"OK\n"):
        sys.exit("add %d failed: %r" % (i, reply[-200:]))
