#!/usr/bin/env python3
"""Serves the browser build's folder on 127.0.0.1 with the types browsers insist on (wasm
compiles while it downloads only when served as application/wasm). Standard library only.

    serve.py FOLDER [PORT]
"""

import http.server
import socketserver
import sys
import threading


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def log_message(self, *args):
        pass


class Server:
    """Serves `folder` on 127.0.0.1 (a free port unless given) in a thread until closed."""

    def __init__(self, folder, port=0):
        handler = lambda *a, **k: Handler(*a, directory=folder, **k)
        socketserver.ThreadingTCPServer.allow_reuse_address = True
        self.httpd = socketserver.ThreadingTCPServer(("127.0.0.1", port), handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path=""):
        return f"http://127.0.0.1:{self.port}/{path}"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    server = Server(folder, port)
    print(f"url: {server.url('index.html')}", flush=True)
    try:
        server.thread.join()
    except KeyboardInterrupt:
        server.close()


if __name__ == "__main__":
    main()
