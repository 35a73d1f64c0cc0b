#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Serves the site that scripts/build-web.sh wrote on 127.0.0.1 and prints its address, as a
# static host would: the files build-web.sh compressed (brotli or gzip, as the browser accepts),
# "no-cache" with validators (the names carry no hash, so every use asks whether a file changed
# and gets 304 when it did not), and the security headers, the page's own Content-Security-Policy
# among them. One line a request on standard error: method, path, status, bytes sent, encoding.
# serve-web.sh [PORT]: a free port when none is given. MIKERON_SITE names another site directory.
set -euo pipefail
cd "$(dirname "$0")/.."
site="${MIKERON_SITE:-$PWD/build-web/site}"
[ -f "$site/index.html" ] || { echo "serve-web: no site in $site; run scripts/build-web.sh" >&2; exit 1; }
# Debian's python, whatever else is first on PATH.
exec /usr/bin/python3 - "$site" "${1:-0}" <<'PY'
import email.utils, hashlib, html.parser, http.server, os, sys, threading, urllib.parse

site, port = os.path.realpath(sys.argv[1]), int(sys.argv[2])

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
         ".mjs": "text/javascript; charset=utf-8", ".css": "text/css; charset=utf-8",
         ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
         ".svg": "image/svg+xml", ".png": "image/png", ".md": "text/plain; charset=utf-8",
         ".txt": "text/plain; charset=utf-8", ".json": "application/json"}
# The variants build-web.sh wrote beside a file, best first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))

class Policy(html.parser.HTMLParser):
    """The Content-Security-Policy of index.html's meta tag: one policy for the page and the host."""
    policy = ""
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "meta" and (a.get("http-equiv") or "").lower() == "content-security-policy":
            self.policy = a.get("content") or ""

parser = Policy()
with open(os.path.join(site, "index.html"), encoding="utf-8") as f:
    parser.feed(f.read())
# What only a header can say: no page may frame this one.
policy = "; ".join(p for p in (parser.policy.strip().rstrip(";"), "frame-ancestors 'none'") if p)
# For every response; and for documents and scripts (a worker is one), what only they heed.
EVERY = {
    "X-Content-Type-Options": "nosniff",
    "Cross-Origin-Resource-Policy": "same-origin",
}
DOCUMENT = {
    "Content-Security-Policy": policy,
    "X-Frame-Options": "DENY",
    "Referrer-Policy": "no-referrer",
    "Cross-Origin-Opener-Policy": "same-origin",
    "Permissions-Policy": "camera=(), microphone=(), geolocation=(), payment=(), usb=()",
}

LOG = threading.Lock()
FILES = {}  # path: (size, mtime in ns, bytes, ETag), read again when the file changed

def read(path):
    st = os.stat(path)
    kept = FILES.get(path)
    if not kept or kept[:2] != (st.st_size, st.st_mtime_ns):
        with open(path, "rb") as f:
            body = f.read()
        kept = (st.st_size, st.st_mtime_ns, body, '"' + hashlib.sha256(body).hexdigest()[:32] + '"')
        FILES[path] = kept
    return kept[2], kept[3], st.st_mtime

class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "mikeron-serve"
    sys_version = ""
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def file_for(self):
        """The site's file the request names, or None: never a path outside the site."""
        path = urllib.parse.unquote(self.path.split("?", 1)[0].split("#", 1)[0])
        if path.endswith("/"):
            path += "index.html"
        if "\0" in path:
            return None
        full = os.path.realpath(os.path.join(site, path.lstrip("/")))
        if not full.startswith(site + os.sep) or not os.path.isfile(full):
            return None
        return full

    def send(self, status, body=b"", headers=(), document=False):
        self.send_response(status)
        for k, v in list(EVERY.items()) + list(DOCUMENT.items() if document else []) + list(headers):
            self.send_header(k, v)
        if status != 304:  # a 304 has no body and keeps the length of the 200 it stands for
            self.send_header("Content-Length", str(len(body)))
        # The head and the body in one write: written apart, the body waits on the client's
        # delayed acknowledgement of the head (Nagle's algorithm), 40 ms a response.
        self._headers_buffer.append(b"\r\n")
        head = b"".join(self._headers_buffer)
        self._headers_buffer = []
        self.wfile.write(head + (body if self.command != "HEAD" else b""))
        sent = len(head) + (len(body) if self.command != "HEAD" else 0)
        encoding = dict(headers).get("Content-Encoding", "-")
        with LOG:  # one whole line a request, whatever the threads do
            sys.stderr.write(f"{self.command} {self.path} {status} {sent} {encoding}\n")
            sys.stderr.flush()

    def do_GET(self):
        full = self.file_for()
        if full is None:
            return self.send(404, b"not found\n", [("Content-Type", "text/plain; charset=utf-8"),
                                                  ("Cache-Control", "no-cache")])
        accepted = {e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")}
        chosen, encoding = full, None
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(full + suffix):
                chosen, encoding = full + suffix, name
                break
        body, tag, mtime = read(chosen)
        headers = [("Content-Type", TYPES.get(os.path.splitext(full)[1], "application/octet-stream")),
                   ("Cache-Control", "no-cache"), ("ETag", tag), ("Vary", "Accept-Encoding"),
                   ("Last-Modified", email.utils.formatdate(mtime, usegmt=True))]
        if encoding:
            headers.append(("Content-Encoding", encoding))
        document = os.path.splitext(full)[1] in (".html", ".js")
        if tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            return self.send(304, b"", [h for h in headers if h[0] != "Content-Type"], document)
        self.send(200, body, headers, document)

    do_HEAD = do_GET

    def do_other(self):
        self.send(405, b"", [("Allow", "GET, HEAD")])

    do_POST = do_PUT = do_DELETE = do_PATCH = do_OPTIONS = do_other

class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that closes a connection it no longer needs is no fault of the server's.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)

with Server(("127.0.0.1", port), Handler) as httpd:
    print(f"mikeron: http://127.0.0.1:{httpd.server_address[1]}/ (Ctrl+C ends)", flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass
PY
