#!/usr/bin/env python3
"""A loopback HTTP server for the fetch tests: prints its port, then serves until killed.

Paths: /list (a small question list), /html (a page with 200), /missing (404), /teapot
(418 with a body), /huge (past the 4 MiB cap), /endless (chunks without end), /bomb (a
gzip bomb: small on the wire, far past the cap unpacked), /silent (never answers),
/trickle (one byte at a time, slowly), /loop (redirects to itself), /tofile (redirects to
a file address), /hop/N (N + 1 redirects, the last to the list), /quiz/questions.xml (the
question list the game ships, read from assets/ at each request)."""
import gzip
import os
import http.server
import socketserver
import sys
import time

LIST = (b'<?xml version="1.0" encoding="UTF-8"?>\n<data-set>\n  <record>\n'
        b'    <Question>Served?</Question>\n    <Answers>\n'
        b'      <Answer correct="true">Yes</Answer>\n    </Answers>\n'
        b'    <Bonus>10</Bonus>\n    <Time>15</Time>\n  </record>\n</data-set>\n')
SHIPPED_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                            "assets", "quiz", "questions.xml")
BOMB = gzip.compress(b"\0" * (64 << 20), 9)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, status, body, headers=()):
        self.send_response(status)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, where):
        self.send_response(302)
        self.send_header("Location", where)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        p = self.path
        try:
            if p == "/list":
                self.send(200, LIST, [("Content-Type", "application/xml")])
            elif p == "/quiz/questions.xml":
                with open(SHIPPED_LIST, "rb") as f:
                    self.send(200, f.read(), [("Content-Type", "application/xml")])
            elif p == "/html":
                self.send(200, b"<!DOCTYPE html><html><body><p>Welcome<br></body></html>")
            elif p == "/missing":
                self.send(404, b"<data-set><record><Question>not me</Question></record></data-set>")
            elif p == "/teapot":
                self.send(418, b"short and stout")
            elif p == "/huge":
                self.send(200, b"x" * ((4 << 20) + 1))
            elif p == "/bomb":
                self.send(200, BOMB, [("Content-Encoding", "gzip")])
            elif p == "/endless":
                self.send_response(200)
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                chunk = b"y" * 65536
                while True:
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
            elif p == "/silent":
                time.sleep(60)
            elif p == "/trickle":
                self.send_response(200)
                self.send_header("Content-Length", "100000")
                self.end_headers()
                while True:
                    self.wfile.write(b"<")
                    self.wfile.flush()
                    time.sleep(0.05)
            elif p == "/loop":
                self.redirect("/loop")
            elif p == "/tofile":
                self.redirect("file:///etc/passwd")
            elif p.startswith("/hop/"):
                n = int(p[5:])
                self.redirect("/hop/%d" % (n - 1) if n > 0 else "/list")
            else:
                self.send(404, b"")
        except (BrokenPipeError, ConnectionResetError):
            pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
