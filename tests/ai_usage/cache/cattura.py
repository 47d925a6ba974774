#!/usr/bin/env python3
"""Has Debian's chromium fetch the usage answer of claude.ai from a loopback
HTTPS server, once per Content-Encoding, and keeps the simple-cache entry it
writes for the answer as <encoding>_0 beside this script.

Needs chromium, openssl, zstd and brotli; run as any user:
    python3 tests/ai_usage/cache/cattura.py
"""
import base64, gzip, hashlib, http.server, json, os, pathlib, shutil, ssl, struct
import subprocess, sys, tempfile, threading, zlib

QUI = pathlib.Path(__file__).resolve().parent
ORGANIZZAZIONE = "4f6c2d1e-9a3b-4c5d-8e7f-0a1b2c3d4e5f"
PERCORSO = f"/api/organizations/{ORGANIZZAZIONE}/usage"
RISPOSTA = json.dumps({
    "five_hour": {"utilization": 37.0, "resets_at": "2026-03-02T13:59:59.861912+00:00"},
    "seven_day": {"utilization": 62.0, "resets_at": "2026-03-06T08:00:00.861934+00:00"},
    "seven_day_oauth_apps": None, "seven_day_opus": None, "iguana_necktie": None,
    "extra_usage": None}, separators=(",", ":")).encode()
PAGINA = f"""<!doctype html><title>Claude</title><script>
const r = new XMLHttpRequest(); r.open("GET", "{PERCORSO}", false); r.send();
document.title = "letto " + r.status;
</script>""".encode()


def comprimi(codifica, dati):
    if codifica == "gzip":
        return gzip.compress(dati)
    if codifica == "deflate":
        return zlib.compress(dati)
    esterno = {"zstd": ["zstd", "-q", "-c", "-19"], "br": ["brotli", "-c", "-q", "11"]}.get(codifica)
    if esterno is None:  # none, or one this reader does not know: the JSON as it is
        return dati
    return subprocess.run(esterno, input=dati, stdout=subprocess.PIPE, check=True).stdout


class Risponditore(http.server.BaseHTTPRequestHandler):
    codifica = "identity"

    def do_GET(self):
        if self.path == PERCORSO:
            corpo = comprimi(self.codifica, RISPOSTA)
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            if self.codifica != "identity":
                self.send_header("Content-Encoding", self.codifica)
            self.send_header("Cache-Control", "private, max-age=300")
        else:
            corpo = PAGINA
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(corpo)))
        self.end_headers()
        self.wfile.write(corpo)

    def log_message(self, *a):
        pass


def certificato(cartella):
    chiave, cert = cartella / "chiave.pem", cartella / "cert.pem"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                    "-nodes", "-days", "2", "-subj", "/CN=claude.ai", "-addext", "subjectAltName=DNS:claude.ai",
                    "-keyout", chiave, "-out", cert], check=True, capture_output=True)
    der = subprocess.run(["openssl", "x509", "-in", cert, "-pubkey", "-noout"], check=True,
                         capture_output=True).stdout
    spki = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=der, check=True,
                          capture_output=True).stdout
    return chiave, cert, base64.b64encode(hashlib.sha256(spki).digest()).decode()


def voceDellaRisposta(cache):
    for f in sorted(cache.glob("*_0")):
        testa = f.read_bytes()
        n = struct.unpack_from("<I", testa, 12)[0]
        if testa[24:24 + n].decode(errors="replace").endswith(PERCORSO):
            return f
    return None


def cattura(codifica, cartella, chiave, cert, spki):
    Risponditore.codifica = codifica
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Risponditore)
    contesto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contesto.load_cert_chain(cert, chiave)
    server.socket = contesto.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    profilo = cartella / f"profilo-{codifica}"
    porta = server.server_address[1]
    subprocess.run(["chromium", "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                    "--disable-background-networking", "--disable-component-update", "--disable-sync",
                    f"--user-data-dir={profilo}", f"--host-resolver-rules=MAP claude.ai 127.0.0.1:{porta}",
                    f"--ignore-certificate-errors-spki-list={spki}", "--dump-dom", "https://claude.ai/"],
                   check=True, capture_output=True, timeout=120)
    server.shutdown()
    voce = voceDellaRisposta(profilo / "Default" / "Cache" / "Cache_Data")
    if voce is None:
        sys.exit(f"{codifica}: chromium kept no entry for the answer")
    shutil.copyfile(voce, QUI / f"{codifica}_0")
    print(f"{codifica}: {voce.stat().st_size} bytes from {voce.name}")


def main():
    with tempfile.TemporaryDirectory() as t:
        cartella = pathlib.Path(t)
        chiave, cert, spki = certificato(cartella)
        for codifica in sys.argv[1:] or ["zstd", "gzip", "deflate", "br", "identity", "compress"]:
            cattura(codifica, cartella, chiave, cert, spki)


if __name__ == "__main__":
    main()
