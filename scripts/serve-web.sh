#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Serves the site that scripts/build-web.sh wrote on 127.0.0.1 and prints its address.
# serve-web.sh [PORT]: a free port when none is given.
set -euo pipefail
cd "$(dirname "$0")/.."
site="$PWD/build-web/site"
[ -f "$site/index.html" ] || { echo "serve-web: no site in $site; run scripts/build-web.sh" >&2; exit 1; }
exec python3 - "$site" "${1:-0}" <<'PY'
import functools, http.server, sys
site, port = sys.argv[1], int(sys.argv[2])
class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm"}
    def log_message(self, *args):
        pass
handler = functools.partial(Handler, directory=site)
with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as httpd:
    print(f"mikeron: http://127.0.0.1:{httpd.server_address[1]}/ (Ctrl+C ends)", flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass
PY
