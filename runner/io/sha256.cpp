/*
 * One-shot wrappers over Nettle: each call sets up its own context on the stack, feeds it the
 * whole input and writes the digest, so calls share no state.
 */
#include "runner/io/sha256.h"

#include <nettle/hmac.h>
#include <nettle/sha2.h>

void Sha256(const void* data, size_t size, uint8_t out[32])
{
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, size, static_cast<const uint8_t*>(data));
    sha256_digest(&ctx, SHA256_DIGEST_SIZE, out);
}

void HmacSha256(const void* key, size_t keySize, const void* data, size_t size, uint8_t out[32])
{
    hmac_sha256_ctx ctx;
    hmac_sha256_set_key(&ctx, keySize, static_cast<const uint8_t*>(key));
    hmac_sha256_update(&ctx, size, static_cast<const uint8_t*>(data));
    hmac_sha256_digest(&ctx, SHA256_DIGEST_SIZE, out);
}
