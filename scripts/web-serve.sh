#!/usr/bin/env bash
# Serves the web page built by scripts/web-build.sh on this machine only. The page needs no
# special headers; this server sends the two that isolate a page from other sites' pages, as a
# careful host may, and the page runs the same with them. Prints the address to open.
# Usage: web-serve.sh [DIR [PORT]]; DIR defaults to build-web, PORT to 8000, and 0 takes any
# free port. Installs python3 when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh serve

dir=${1:-build-web}
port=${2:-8000}
if [ ! -f "$dir/index.html" ]; then
    echo "web-serve: no page in $dir; build it with bash scripts/web-build.sh" >&2
    exit 1
fi
exec python3 -c '
import functools, http.server, sys

class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        # A page built again shows at the next reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass

server = http.server.ThreadingHTTPServer(
    ("127.0.0.1", int(sys.argv[2])), functools.partial(Handler, directory=sys.argv[1]))
print(f"Serving {sys.argv[1]} at http://localhost:{server.server_address[1]}/", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
' "$dir" "$port"
