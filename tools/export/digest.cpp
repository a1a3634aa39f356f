// digest.cpp - SHA-256 (nettle) of the batch's texts, settings and files, in lower-case hex.
#include <nettle/sha2.h>

#include <cstdio>

#include "batch.h"

// Hashes a string in one go or a file in 64 KB pieces, so a large file is never held whole; both
// end in hexOf, which writes each byte's high half first (0xa7 becomes "a7").
static std::string hexOf(sha256_ctx *ctx) {
  uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(ctx, sizeof digest, digest);
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : digest) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

std::string sha256Hex(const std::string &bytes) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t *>(bytes.data()));
  return hexOf(&ctx);
}

bool sha256OfFile(const std::string &path, std::string *hex, int64_t *bytes) {
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return false;
  sha256_ctx ctx;
  sha256_init(&ctx);
  uint8_t chunk[65536];
  *bytes = 0;
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0; *bytes += (int64_t)n)
    sha256_update(&ctx, n, chunk);
  // fread gives 0 at the end and on an error alike; after an error *hex stays untouched.
  const bool ok = !ferror(f);
  fclose(f);
  if (ok) *hex = hexOf(&ctx);
  return ok;
}
