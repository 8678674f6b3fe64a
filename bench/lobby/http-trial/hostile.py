# Hostile probes against an HTTP server on 127.0.0.1:PORT (PID: its process, for
# memory figures): oversize request lines and headers, endless heads, a POST,
# 300 slowloris senders and 3000 idle connections, each followed by an honest
# request from 127.0.0.2. Loopback only; about 80 seconds.
#   python3 hostile.py PORT PID
import socket, sys, time, threading
port, pid = int(sys.argv[1]), int(sys.argv[2])
def rss():
    for l in open(f"/proc/{pid}/status"):
        if l.startswith("VmRSS"): return l.split()[1] + " kB"
def normal(timeout=3.0):
    t = time.time()
    try:
        # the honest client comes from another loopback address than the attackers
        s = socket.create_connection(("127.0.0.1", port), timeout=timeout, source_address=("127.0.0.2", 0))
        s.sendall(b"GET /cgi-bin/VellLobby.cgi?action=list HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
        d = b""
        while True:
            c = s.recv(65536)
            if not c: break
            d += c
            if b"\r\n\r\n" in d:
                head, body = d.split(b"\r\n\r\n", 1)
                cl = [l for l in head.split(b"\r\n") if l.lower().startswith(b"content-length:")]
                if cl and len(body) >= int(cl[0].split(b":")[1]): break
        s.close()
        return f"{d.split(b' ')[1].decode() if d else 'no answer'} in {time.time()-t:.2f}s"
    except Exception as e:
        return f"FAILED ({e.__class__.__name__}) after {time.time()-t:.2f}s"
def send_and_status(data, chunk=65536, timeout=10):
    s = socket.create_connection(("127.0.0.1", port), timeout=timeout)
    sent = 0
    try:
        for i in range(0, len(data), chunk):
            s.sendall(data[i:i+chunk]); sent += len(data[i:i+chunk])
    except Exception as e:
        pass
    try:
        d = s.recv(200)
        r = d.split(b"\r\n")[0].decode() if d else "closed without answer"
    except Exception as e:
        r = f"no answer ({e.__class__.__name__})"
    s.close()
    return f"{r}; accepted {sent} bytes"
print("baseline:", normal(), "rss", rss())
print("1 MB request line:", send_and_status(b"GET /cgi-bin/VellLobby.cgi?action=list&x=" + b"a"*(1<<20) + b" HTTP/1.1\r\nHost: x\r\n\r\n"), "rss", rss())
print("64 MB request line, no end:", send_and_status(b"GET /" + b"a"*(64<<20)), "rss", rss())
print("1 MB single header:", send_and_status(b"GET /cgi-bin/VellLobby.cgi?action=list HTTP/1.1\r\nX: " + b"a"*(1<<20) + b"\r\n\r\n"), "rss", rss())
print("20000 headers:", send_and_status(b"GET /cgi-bin/VellLobby.cgi?action=list HTTP/1.1\r\n" + b"".join(b"X%d: y\r\n" % i for i in range(20000)) + b"\r\n"), "rss", rss())
print("64 MB of headers, no end:", send_and_status(b"GET / HTTP/1.1\r\n" + b"X: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n"*(800000)), "rss", rss())
print("POST:", send_and_status(b"POST /cgi-bin/VellLobby.cgi?action=list HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n"))
print("after the big ones:", normal(), "rss", rss())
# slowloris: 300 connections dribbling a header byte a second
stop = False
socks = []
for i in range(300):
    try:
        s = socket.create_connection(("127.0.0.1", port), timeout=5)
        s.sendall(b"GET /cgi-bin/VellLobby.cgi?action=list HTTP/1.1\r\nHost: x\r\nX-a: ")
        socks.append(s)
    except Exception as e:
        break
print(f"slowloris: {len(socks)} partial requests open")
alive_at = {}
t0 = time.time()
for sec in range(40):
    alive = 0
    for s in socks:
        try:
            s.sendall(b"a"); alive += 1
        except Exception:
            pass
    if sec in (2, 10, 20, 39):
        alive_at[sec] = alive
        print(f"  at {sec}s: {alive} dribblers still accepted; honest request: {normal(2.0)}")
    time.sleep(1)
for s in socks: s.close()
# many idle connections
socks = []
for i in range(3000):
    try:
        socks.append(socket.create_connection(("127.0.0.1", port), timeout=2))
    except Exception as e:
        break
print(f"idle: {len(socks)} idle connections open; honest request: {normal(3.0)}; rss {rss()}")
time.sleep(15)
closed = 0
for s in socks:
    s.setblocking(False)
    try:
        if s.recv(1) == b"": closed += 1
    except BlockingIOError:
        pass
    except Exception:
        closed += 1
print(f"idle: after 15 s the server had closed {closed} of them; honest request: {normal(3.0)}")
for s in socks: s.close()
print("end:", normal(), "rss", rss())
