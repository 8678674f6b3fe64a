# A stream of adds for the list benchmark: RATE adds a second for SECONDS,
# spread over THREADS kept-alive connections from 127.0.0.1 (a trusted proxy
# of the lobby), each add naming one of the GAMES addresses fill.py used in
# X-Forwarded-For, so that the list keeps its size and changes with every
# add. Prints the adds a second it managed.
#   python3 adds.py PORT GAMES RATE SECONDS [THREADS]
import socket, sys, threading, time

port, games, rate, seconds = (int(a) for a in sys.argv[1:5])
threads = int(sys.argv[5]) if len(sys.argv) > 5 else 8
done = [0] * threads
failed = []


def read_reply(s, buffered):
    while b"\r\n\r\n" not in buffered:
        chunk = s.recv(65536)
        if not chunk:
            raise ConnectionError("closed")
        buffered += chunk
    head, _, rest = buffered.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value)
    while len(rest) < length:
        chunk = s.recv(65536)
        if not chunk:
            raise ConnectionError("closed")
        rest += chunk
    return head, rest[:length], rest[length:]


def run(k):
    s = socket.create_connection(("127.0.0.1", port), timeout=10)
    per_thread = rate / threads
    start = time.monotonic()
    n, buffered = 0, b""
    try:
        while True:
            due = start + n / per_thread
            now = time.monotonic()
            if now - start >= seconds:
                break
            if due > now:
                time.sleep(due - now)
            i = (n * threads + k) % games
            source = "127.0.%d.%d" % (10 + i // 250, 1 + i % 250)
            s.sendall(("GET /cgi-bin/VellLobby.cgi?action=add&name=Busy%%20game%%20%d"
                       "&version=105&permanent=no HTTP/1.1\r\nHost: bench\r\n"
                       "X-Forwarded-For: %s\r\n\r\n" % (n, source)).encode())
            head, body, buffered = read_reply(s, buffered)
            if body != b"OK\n":
                failed.append(head.split(b"\r\n")[0] + b" " + body[:80])
                break
            n += 1
            done[k] = n
    finally:
        s.close()


workers = [threading.Thread(target=run, args=(k,)) for k in range(threads)]
begin = time.monotonic()
for w in workers:
    w.start()
for w in workers:
    w.join()
took = time.monotonic() - begin
if failed:
    sys.exit("an add failed: %r" % failed[0])
print("%.0f" % (sum(done) / took))
