#!/usr/bin/env python3
# The lobby's memory under clients that pipeline requests and never read the
# answers: starts build/vell-lobby on a free loopback port, opens N
# connections (default 1000, from many loopback addresses so that the
# per-address cap does not turn them away), each sending 200 list requests
# at once and reading nothing, then closes them all. Prints the lobby's
# resident memory before, during and after.
#   bench/lobby/memory-flood.py [N] [LOBBY]
import os, re, socket, subprocess, sys, tempfile, time

n = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
lobby_exe = sys.argv[2] if len(sys.argv) > 2 else "build/vell-lobby"
folder = tempfile.mkdtemp(prefix="vell-lobby-mem-")
log = open(os.path.join(folder, "lobby.log"), "w+")
lobby = subprocess.Popen([lobby_exe, "--listen", "127.0.0.1:0", "--database",
                          "sqlite:" + os.path.join(folder, "lobby.sqlite"),
                          "--no-reachability-check", "--rate-limit", "0"],
                         stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
port = None
for _ in range(100):
    log.seek(0)
    m = re.search(r"listening on 127\.0\.0\.1:(\d+)", log.read())
    if m:
        port = int(m.group(1))
        break
    time.sleep(0.05)
if port is None:
    lobby.kill()
    sys.exit("vell-lobby did not start")

def rss_kb():
    with open(f"/proc/{lobby.pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS"):
                return int(line.split()[1])

print(f"before: {rss_kb()} kB")
request = b"GET /cgi-bin/VellLobby.cgi?action=list HTTP/1.1\r\nHost: x\r\n\r\n" * 200
sockets = []
for i in range(n):
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    s.bind((f"127.0.{1 + i // 15}.{101 + i % 15}", 0))
    s.connect(("127.0.0.1", port))
    s.setblocking(False)
    try:
        s.send(request)
    except OSError:
        pass
    sockets.append(s)
time.sleep(3)
print(f"during, {n} connections: {rss_kb()} kB")
for s in sockets:
    s.close()
time.sleep(3)
print(f"after they closed: {rss_kb()} kB")
lobby.terminate()
lobby.wait(10)
